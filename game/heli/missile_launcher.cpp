/*
 * Fires the missiles found under the launcher and, for the LockTarget type, tracks what the sensor
 * points at. FixedUpdate casts the sensor ray and keeps hit, timer and Locked; Update reads the
 * keys, where a launch uses that state, and then switches the sensor view. A launched missile gets
 * its orders through its VrMissileMover and leaves the list.
 */
#include "game/heli/missile_launcher.h"

#include "engine/audio/audio_listener.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/heli/camera_manager.h"

namespace dovra {

void VrMissileLauncher::SetSensorView(bool on) {
  GameObject* s = MissileSensorStartpoint.get();
  if (!s) return;
  if (auto* cam = s->GetComponent<Camera>()) cam->SetEnabled(on);
  if (auto* l = s->GetComponent<AudioListener>()) l->SetEnabled(on);
}

void VrMissileLauncher::Start() {
  if (_missiletype == MissileType::LockTarget) SetSensorView(false);
  std::vector<VrMissileMover*> found;
  for (Transform* c : transform().children()) c->gameObject().GetComponentsInChildren<VrMissileMover>(found, true);
  Missiles.clear();
  for (VrMissileMover* m : found) Missiles.emplace_back(&m->gameObject());
}

void VrMissileLauncher::FixedUpdate() {
  if (_missiletype != MissileType::LockTarget) return;
  GameObject* s = MissileSensorStartpoint.get();
  if (!s) return;
  uint32_t mask = kDefaultRaycastLayers;
  const int rootLayer = transform().root()->gameObject().layer;
  // Leaves the helicopter's own layer out, so the ray cannot stop on objects in it; layer 0 is
  // kept, as excluding it would hide everything on the default layer.
  if (rootLayer != 0) mask &= ~LayerBit(rootLayer);
  const auto ray = rt().Get<ScenePhysics>().Raycast(s->transform().position(), s->transform().forward(), Raylength, mask, false);
  if (!ray) {
    hit = nullptr;
    previoustarget = nullptr;
    Locked = false;
    timer = 0.0f;
    return;
  }
  // Colliders of one body count as one target, so sweeping across its parts does not restart the
  // timer.
  GameObject* node = ray->rigidbody ? &ray->rigidbody->gameObject() : ray->gameObject;
  hit = node;
  if (node == previoustarget.get()) {
    if (FireStinger) {
      timer += rt().time().fixedDeltaTime;
      if (timer > 2.0f) Locked = true;
    }
  } else {
    // A new target starts from zero, and its time counts from the next step.
    Locked = false;
    timer = 0.0f;
    previoustarget = node;
  }
}

void VrMissileLauncher::Update() {
  Keys();
  if (_missiletype != MissileType::LockTarget) return;
  if (!FireStinger) {
    SetSensorView(false);
    return;
  }
  VrCameraManager* cm = Cammanager.get();
  if (cm) cm->Halt = true;
  SetSensorView(true);
  if (cm) cm->DisableAll();
}

void VrMissileLauncher::Keys() {
  Input& in = rt().Get<Input>();
  if (in.GetKeyDown(Toggle)) {
    FireStinger = !FireStinger;
    // Leaving stinger mode hands the view back to the last camera; Halt shows that the launcher
    // had taken it.
    if (_missiletype == MissileType::LockTarget)
      if (VrCameraManager* cm = Cammanager.get(); cm && cm->Halt) {
        cm->EnableCamera(cm->lastcamindex);
        cm->Halt = false;
      }
  }
  if (!in.GetKeyDown(LaunchKey)) return;
  // Destroyed missiles go first, so the random index always picks a live object.
  std::erase_if(Missiles, [](const Ref<GameObject>& m) { return !m; });
  if (Missiles.empty()) return;
  currentmissile = rt().random().Range(0, static_cast<int>(Missiles.size()));
  GameObject* chosen = Missiles[static_cast<size_t>(currentmissile)].get();
  auto* m = chosen->GetComponent<VrMissileMover>();
  if (m) {
    if (!FireStinger) {
      if (m->_MissileType == MissileType::None) {
        m->Used = true;
        Missiles.erase(Missiles.begin() + currentmissile);
      }
    } else if (Locked && m->_MissileType == MissileType::LockTarget) {
      m->Used = true;
      m->LockedTarget = true;
      m->LockedTragetNode = hit;
      Missiles.erase(Missiles.begin() + currentmissile);
    }
  }
  // With three missiles, firing index 2 leaves two, and the index, now past the end, returns to 0.
  if (currentmissile == static_cast<int32_t>(Missiles.size())) currentmissile = 0;
}

}  // namespace dovra
