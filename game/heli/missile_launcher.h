#pragma once
// VrMissileLauncher: the player's missile launcher. LaunchKey launches a random missile of the
// launcher: in plain mode a missile of type None, which flies straight; in stinger mode
// (FireStinger, switched with Toggle) only a LockTarget missile and only once the sensor is
// Locked, and the missile homes on what the sensor holds.
//
// With the LockTarget type the launcher has a sensor: MissileSensorStartpoint carries a camera
// and an audio listener that replace the camera switcher's while stinger mode is on (the
// switcher is halted), and each fixed step casts a ray of Raylength metres along its forward
// axis. Holding the same object for more than 2 s in stinger mode locks it; losing it, or
// moving onto another object, starts the count again. The ray ignores triggers and the layer
// of the launcher's root object when that is not 0 (the own helicopter).
#include <cstdint>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/heli/missile_mover.h"

namespace dovra {

class VrCameraManager;

class VrMissileLauncher : public Component {
 public:
  using MissileType = VrMissileMover::MissileType;

  int32_t currentmissile = 0;
  KeyCode LaunchKey = KeyCode::LeftBracket;
  KeyCode Toggle = KeyCode::Tab;
  bool FireStinger = false;
  Ref<GameObject> MissileSensorStartpoint;
  float LockTime = 2.0f;  // not read
  bool Locked = false;
  float timer = 0.0f;
  std::vector<Ref<GameObject>> Missiles;
  Ref<GameObject> hit;    // what the sensor ray struck last
  Ref<GameObject> previoustarget;
  Ref<VrCameraManager> Cammanager;
  float Raylength = 100.0f;
  float myTime = 0.0f, nextFire = 0.0f, fireDelta = 0.0f;  // not read
  MissileType _missiletype = MissileType::None;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void Keys();
  void SetSensorView(bool on);
};

}  // namespace dovra
