#pragma once
// Small helicopter scenes for the package's tests: a runtime with the game's types and a
// ground plate, stepping in fixed slices (one fixed step per frame), and helicopters built in
// code like the package's templates (a body, a box collider, two wheel probes).
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/heli/ai_heli_controller.h"
#include "game/heli/chopper_wheel_collider.h"
#include "game/heli/heli_controller.h"

namespace dovra::testing {

inline constexpr double kStep = 0.02;  // one fixed step per frame

inline RuntimeDef HeliRuntimeDef() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

inline void Frames(Runtime& rt, int n) {
  for (int i = 0; i < n; ++i) rt.Frame(kStep);
}
inline void Seconds(Runtime& rt, double s) { Frames(rt, static_cast<int>(std::lround(s / kStep))); }

inline TemplateRef InlineTemplate(const std::string& name, nlohmann::json def) {
  if (!def.contains("name")) def["name"] = name;
  return TemplateRef{"test/" + name + ".json", std::make_shared<const nlohmann::json>(std::move(def))};
}

// A flat ground plate, top face at y = 0, tagged "Ground".
inline GameObject* AddGround(Runtime& rt) {
  GameObject* g = rt.CreateObject("Ground");
  g->tag = "Ground";
  auto* box = g->AddComponent<BoxCollider>();
  box->size = Vec3(2000.0f, 1.0f, 2000.0f);
  box->center = Vec3(0.0f, -0.5f, 0.0f);
  return g;
}

// Builds a helicopter body at `position` (inactive until `activate`): a Rigidbody of 100 kg,
// a 2 × 1.6 × 4.5 m box and two probes 1.2 m below the centre (wheel radius 0.4 m, ray 1 m),
// so that it rests with its centre 1.6 m above the ground.
template <class C>
struct HeliRig {
  GameObject* root = nullptr;
  Rigidbody* rb = nullptr;
  C* ctrl = nullptr;
  VrChopperWheelCollider* wheels[2] = {nullptr, nullptr};

  HeliRig(Runtime& rt, const std::string& name, Vec3 position, int layer, bool activate = true) {
    root = rt.CreateObject(name);
    root->SetActive(false);
    root->layer = layer;
    root->transform().SetLocalPosition(position);
    rb = root->AddComponent<Rigidbody>();
    rb->mass = 100.0f;
    root->AddComponent<BoxCollider>()->size = Vec3(2.0f, 1.6f, 4.5f);
    ctrl = root->AddComponent<C>();
    for (int i = 0; i < 2; ++i) {
      GameObject* w = rt.CreateObject(i ? "WheelR" : "WheelL", &root->transform());
      w->transform().SetLocalPosition(Vec3(i ? 0.9f : -0.9f, -1.2f, 0.0f));
      wheels[i] = w->AddComponent<VrChopperWheelCollider>();
      wheels[i]->ConnectedBody = rb;
      wheels[i]->WheelSize = 0.4f;
      wheels[i]->WheelLength = 1.0f;
      ctrl->Wheels.emplace_back(wheels[i]);
    }
    if (activate) root->SetActive(true);
  }
};

using PlayerHeli = HeliRig<Vr_Heli_Controller>;
using AiHeli = HeliRig<Vr_AI_Heli_Controller>;

}  // namespace dovra::testing
