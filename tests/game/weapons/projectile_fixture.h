#pragma once
// A runtime with the game's types, a weapon-system object (pool manager and target finder),
// templates built in code and a receiver of the "ApplyDamage" message, for the pool and
// projectile tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/weapons/damage_pack.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/object_pool_manager.h"
#include "game/weapons/weapon_system.h"

namespace dovra::testing_projectiles {

// Records every DamagePack its object receives.
struct HitRecorder : Component {
  std::vector<DamagePack> hits;
  void ApplyDamage(const DamagePack& pack) { hits.push_back(pack); }
};

class ProjectileFixture : public ::testing::Test {
 protected:
  ProjectileFixture() : rt_(Def()) { rt_.log().SetConsoleEnabled(false); }

  static RuntimeDef Def() {
    RuntimeDef d;
    d.registerTypes = [](TypeRegistry& reg) {
      RegisterGameTypes(reg);
      reg.Add<HitRecorder>("HitRecorder").Message("ApplyDamage", &HitRecorder::ApplyDamage);
    };
    return d;
  }

  // The scene's weapon-system object, as a gameplay scene places it.
  ObjectPoolManager* AddWeaponSystem() {
    auto roots = rt_.InstantiateDefs(Json::parse(R"([{"name": "WeaponSystem", "components": [
        {"type": "ObjectPoolManager"}, {"type": "FinderPool"}, {"type": "WeaponSystemManager"}]}])"),
                                     "fixture");
    Frames(1);  // the manager's start replaces its list
    return roots[0]->GetComponent<ObjectPoolManager>();
  }

  static TemplateRef MakeTemplate(const std::string& name, const std::string& json) {
    return TemplateRef{"test/" + name + ".json", std::make_shared<const Json>(Json::parse(json))};
  }

  // A static target with a box collider and a hit recorder.
  HitRecorder* AddTarget(const std::string& name, const std::string& tag, const Vec3& position,
                         bool withBody = false) {
    GameObject* o = rt_.CreateObject(name);
    o->tag = tag;
    o->transform().SetLocalPosition(position);
    if (withBody) o->AddComponent<Rigidbody>()->useGravity = false;
    o->AddComponent<BoxCollider>()->size = Vec3(2.0f);
    return o->AddComponent<HitRecorder>();
  }

  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) rt_.Frame(dt);
  }
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / 0.02 + 0.5)); }

  Runtime rt_;
};

}  // namespace dovra::testing_projectiles
