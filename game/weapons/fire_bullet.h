#pragma once
// FireBullet: the bullet enemy shooters fire. It flies straight along its forward axis and
// damages the player's drone when it enters a trigger volume of an object tagged "Player",
// once per flight; everything else it passes through. A pooled bullet lives its pool
// lifetime; a bullet without a pool member or pool manager is destroyed 2 s after it starts.
//
// A hit within kCameraClearance of the main camera (the drone that carries the player's view)
// spawns no hit effect, which would fill the view from inside the drone's collider: the
// screen flashes instead (ScreenHitFlash). Hits on a drone seen from afar (a wingman) show
// their effect.
#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class ObjectPool;

class FireBullet : public Component {
 public:
  TemplateRef hitEffect;   // spawned where the bullet meets the drone; optional
  float speed = 40.0f;     // metres per second
  float damage = 10.0f;    // health taken from the drone
  Ref<ObjectPool> objectPool;  // own pool member
  bool hitProcessed = false;   // this flight has already hit

  static constexpr double kUnpooledLifeTime = 2.0;  // seconds of game time
  static constexpr float kCameraClearance = 3.0f;   // metres from the main camera

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(const TriggerEvent& ev) override;
};

}  // namespace dovra
