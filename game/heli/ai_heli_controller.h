#pragma once
// Vr_AI_Heli_Controller: a computer-flown helicopter. A dynamic Rigidbody driven by
// accelerations and forward forces, with an engine level that spools up, a speed cap and an
// attitude turned toward its target by spherical interpolation and tilted by smoothed pitch
// and roll factors.
//
// Patrol (SpecifiedPath): it climbs to half its ceiling and flies node to node of `path`
// (the active nodes under it, in hierarchy order); at the last node it starts again
// (Continuos) or stops (Once) and descends until its probes touch ground, where the engine
// switches off. A node counts as reached closer than `distanceapart` metres (0: never).
// Roaming (RandomUnitSPhere): it flies toward TargetNode, whose VrAIPathController moves it
// to a new random place on arrival; once it has climbed above half its ceiling and the
// object tagged "Player" (active) is also higher than that and within TargetDistance, it
// chases the player, holds altitude relative to it and opens fire (OpenFire, read by its
// guns and launchers) within AttackDistance when the player is within 50° of its nose. It
// brakes while firing or while the player is outside its forward cone. Whenever the player is
// not detected OpenFire is off.
//
// Each fixed step, in this order: ground state, target bookkeeping, HeightAboveGround,
// velocity damping, motor, speed cap, braking, attitude, ceiling, engine level.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Rigidbody;
class VrChopperWheelCollider;

enum class FollowPathType : int32_t { RandomUnitSPhere = 0, SpecifiedPath = 1 };
enum class WrapMode : int32_t { Continuos = 0, Once = 1 };
enum class StopMode : int32_t { Immidate = 0, slow = 1 };

template <class E>
struct EnumTraits;
template <>
struct EnumTraits<FollowPathType> {
  static const std::vector<std::pair<FollowPathType, const char*>>& Names();
};
template <>
struct EnumTraits<WrapMode> {
  static const std::vector<std::pair<WrapMode, const char*>>& Names();
};
template <>
struct EnumTraits<StopMode> {
  static const std::vector<std::pair<StopMode, const char*>>& Names();
};

class Vr_AI_Heli_Controller : public Component {
 public:
  FollowPathType followpathtype = FollowPathType::SpecifiedPath;
  WrapMode wrapmode = WrapMode::Continuos;
  StopMode stopmode = StopMode::slow;
  float AccelrateTorque = 500.0f;   // N forward
  float ElevateTorque = 0.0f;       // engine level and climb acceleration (m/s²)
  float DescendTorque = 50.0f;      // m/s²
  float MaxElevateTorque = 300.0f;
  float Threshold = 0.5f;           // spool rate: × 10 per fixed step
  bool UseWheels = false;
  std::vector<Ref<VrChopperWheelCollider>> Wheels;
  Vec3 CenterOfMass{0.0f};
  float MaxForwardAngle = 10.0f;    // degrees
  float MaxSideAngle = 10.0f;       // degrees
  float RotateSpeed = 0.5f;         // interpolation factor per fixed step
  float SideRotationModifier = 20.0f;
  float FowardLerpSpeed = 0.0005f;
  float SideLerpSpeed = 0.0005f;
  float Drag = 0.5f;
  float HeightAboveGround = 0.0f;
  float MaxHeight = 500.0f;         // ceiling, metres
  Ref<GameObject> path;
  Ref<GameObject> TargetNode;
  float MaxSpeed = 200.0f;          // speed units
  float StoppingForce = 100.0f;     // speed-cap decrease per second while braking
  float SmoothTargetSpeed = 150.0f;
  float SmoothTargetSpeedModifier = 40.0f;
  float SmoothTargetHeight = 150.0f;
  float distanceapart = 0.0f;       // arrival radius, metres
  float TargetDistance = 500.0f;    // detection range, metres
  float AttackDistance = 70.0f;     // firing range, metres
  bool IsGrounded = false;
  float GroundLevel = 0.2f;
  float TopSpeed = 0.0f;            // speed units
  float CurrentSpeed = 0.0f;        // speed units
  bool Iginition = false;
  bool attained = false;
  float dot = 0.0f;
  float myang = 0.0f;
  Ref<Rigidbody> Rb;
  bool AddTorque = false;
  Vec3 direction{0.0f};
  float Tiltlerpmul = 0.0f;
  float ForwardLerpmul = 0.0f;
  float targetspeedmod = 0.0f;
  Vec3 RelativePoint{0.0f};
  std::vector<Ref<GameObject>> nodes;
  int32_t currentnode = 0;
  bool Stop = false;
  bool RegulateSpeed = false;
  bool EnableRotation = false;
  bool EnemyDetected = false;
  Ref<GameObject> Player;
  bool OpenFire = false;
  Ref<GameObject> BackTargetNode;
  float checksharpang = 0.0f;
  float targetangle = 0.0f;
  float BackDrag = 0.0f;
  float backmaxheight = 0.0f;

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const CollisionEvent& e) override;
  void OnTriggerEnter(const TriggerEvent& e) override;
  void OnTriggerExit(const TriggerEvent& e) override;

 private:
  GameObject* LivePlayer() const;
  GameObject* CurrentTarget() const;
  void TargetBookkeeping();
  void Motor();
  void Braking();
  void Attitude();
};

// VrAIPathController: on the roaming target's root. When UpdatePosition is set it moves
// SpawnNode to (x × SpawnDist, MaxAttainedHeight, z × SpawnDist) (local) for a random point
// (x, y, z) on the unit sphere, then clears it.
class VrAIPathController : public Component {
 public:
  Ref<GameObject> SpawnNode;
  float SpawnDist = 0.0f;
  float MaxAttainedHeight = 100.0f;
  bool UpdatePosition = false;

  void Update() override;
};

}  // namespace dovra
