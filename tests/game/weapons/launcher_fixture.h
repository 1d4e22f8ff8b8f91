#pragma once
// A runtime with the game's types, a drone-like launcher and helpers to play frames, for the
// weapon launcher and weapon controller tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/weapons/weapon_launcher.h"

namespace dovra::testing_weapons {

// Stands in for the free-mode controller: counts the refill offers it is asked for.
struct FakeFreeModeManager : Component {
  struct Statics {
    Ref<FakeFreeModeManager> Instance;
  };
  int offers = 0;
  void AmmoRefillPopUpPanel() { ++offers; }
  void Awake() override { rt().GetStatics<Statics>().Instance = this; }
};

class LauncherFixture : public ::testing::Test {
 protected:
  LauncherFixture() : rt_(Def()) {
    rt_.log().SetConsoleEnabled(false);
    rt_.log().AddSink([this](LogLevel level, const std::string& text) {
      if (level == LogLevel::Warning) warnings_.push_back(text);
      if (level == LogLevel::Info) infos_.push_back(text);
    });
  }

  static RuntimeDef Def() {
    RuntimeDef d;
    d.registerTypes = [](TypeRegistry& reg) {
      RegisterGameTypes(reg);
      reg.Add<FakeFreeModeManager>("FreeModeManager")
          .Field("offers", &FakeFreeModeManager::offers)
          .Op("AmmoRefillPopUpPanel", &FakeFreeModeManager::AmmoRefillPopUpPanel)
          .Instance([](Runtime& rt) -> Component* { return rt.GetStatics<FakeFreeModeManager::Statics>().Instance.get(); });
    };
    return d;
  }

  // Builds one top-level object from its scene-file form.
  GameObject* Load(const Json& def) { return rt_.InstantiateDefs(Json::array({def}), "fixture").at(0); }

  // A launcher on an object named "Gun" at `position`, looking along +z; `fields` are its
  // scene settings.
  WeaponLauncher* MakeLauncher(Json fields = Json::object(), Vec3 position = Vec3(0.0f),
                               const Json& children = Json::array()) {
    GameObject* obj = Load({{"name", "Gun"},
                            {"position", {position.x, position.y, position.z}},
                            {"components", {{{"type", "WeaponLauncher"}, {"fields", fields}}}},
                            {"children", children}});
    return obj->GetComponent<WeaponLauncher>();
  }

  // A projectile template tagged "Bullet", named "Shot".
  static TemplateRef Shot() {
    return TemplateRef{"fixture/shot.json", std::make_shared<const Json>(Json{{"name", "Shot"}, {"tag", "Bullet"}})};
  }

  std::vector<GameObject*> Shots() const {
    std::vector<GameObject*> out;
    for (GameObject* r : rt_.Roots())
      if (r->name == "Shot") out.push_back(r);
    return out;
  }

  // Plays frames of `dt` seconds until `seconds` have passed.
  void Run(double seconds, double dt = 0.03) {
    const int n = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < n; ++i) rt_.Frame(dt);
  }

  bool Warned(const std::string& text) const {
    for (auto& w : warnings_)
      if (w == text) return true;
    return false;
  }

  Runtime rt_;
  std::vector<std::string> warnings_;
  std::vector<std::string> infos_;
};

}  // namespace dovra::testing_weapons
