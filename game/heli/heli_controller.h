#pragma once
// Vr_Heli_Controller: the keyboard-flown helicopter. A dynamic Rigidbody pushed by
// accelerations along its forward and up axes, its attitude set straight from smoothed stick
// values, an engine level (ElevateTorque) that spools up after ignition, caps on horizontal
// speed and turn rate, damping of the local vertical (and, after strafing, sideways) velocity
// and ground sensing by wheel probes.
//
// Per frame (Update): the ignition, strafe, climb and descend keys, Escape for the pointer,
// and the release of the "Vertical" button. Per fixed step (FixedUpdate), in this order:
// thrust and attitude (ignition on, not parked), mass (StaticMass grounded, DynamicMass in the
// air), ground state from the probes, HeightAboveGround, the speed caps, the engine level and
// the velocity damping. Forces are added before the physics step of the same fixed step.
//
// Speed units: a speed in metres per second times kSpeedFactor (both ways). With the default
// Threshold the engine level rises 5 per fixed step (0.02 s) to MaxElevateTorque; climbing
// needs a level above 60. In the air the climb converges on the vertical speed
// (ElevateTorque - g) * dt / (1 - Drag), as the local vertical velocity is multiplied by Drag
// before every step.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key_code.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Rigidbody;
class Runtime;
class VrChopperWheelCollider;
enum class CursorLockMode;

enum class Vr_PhysicsType : int32_t { Physics1 = 0, Physics2 = 1 };

template <class E>
struct EnumTraits;
template <>
struct EnumTraits<Vr_PhysicsType> {
  static const std::vector<std::pair<Vr_PhysicsType, const char*>>& Names();
};

class Vr_Heli_Controller : public Component {
 public:
  static constexpr float kSpeedFactor = 3.6128316f;  // speed units per metre per second

  Vr_PhysicsType physics_type = Vr_PhysicsType::Physics2;
  float Drag = 0.5f;             // factor on the local vertical velocity per fixed step in flight
  float AngularDrag = 100.0f;    // angular damping given to the body at start (1/s)
  float AccelrateTorque = 200.0f;  // forward acceleration now (m/s² at full stick)
  float AccelMul = 0.5f;         // its decrease per step above speed 10
  float MaxElevateTorque = 500.0f;
  float ElevateTorque = 0.0f;    // engine level; also the climb acceleration (m/s²)
  float DescendTorque = 50.0f;   // m/s²
  float StrafeTorque = 50.0f;    // m/s² sideways while strafing
  float Threshold = 0.5f;        // spool rate: Threshold × 10 per fixed step
  Vec3 CenterOfMass{0.0f};       // added to the body's centre of mass at start (local, metres)
  bool StartOnAwake = true;
  float MaxRotateSpeed = 100.0f;  // turn-rate cap, speed units
  float RotateSpeed = 20.0f;      // yaw degrees per unit of UpLerp; yaw torque in Physics1
  float MaxForwardAngle = 25.0f;  // degrees of pitch at full forward stick
  float MaxSideAngle = 40.5f;     // degrees of roll at full side stick
  float StrafeThreshold = 0.01f;  // decay of Strafemulitiplier per second
  float RotationDamping = 1.0f;   // yaw-rate factor while the side stick is used
  std::vector<Ref<VrChopperWheelCollider>> Wheels;
  float FowardLerpMul = 1.4f;     // per second
  float SideLerpMul = 2.0f;       // per second
  float UpLerpMul = 0.06f;        // per fixed step of side stick
  float MaxHeight = 500.0f;       // metres
  float MaxDepth = 500.0f;        // lowest world height is -MaxDepth
  float StaticMass = 1000.0f;     // kg grounded
  float DynamicMass = 100.0f;     // kg airborne
  float GroundLevel = 0.2f;       // metres
  float HeightAboveGround = 0.0f;
  bool IsGrounded = false;
  float CurrentSpeed = 0.0f;        // speed units
  float CurrentRotateSpeed = 0.0f;  // speed units
  float MaxSpeed = 300.0f;
  float TopSpeed = 0.0f;            // speed cap, speed units (MaxSpeed at start)
  KeyCode IginitionKey = KeyCode::E;
  KeyCode StrafeKey = KeyCode::V;
  KeyCode ElevateKey = KeyCode::G;
  KeyCode DescendKey = KeyCode::H;
  float Strafemulitiplier = 0.0f;
  float UpLerp = 0.0f, SideLerp = 0.0f, FowardLerp = 0.0f;
  float mul = 0.0f;       // climb input: 1, -1 or 0
  bool Iginition = false;
  bool Strafe = false;
  bool grip = false;      // parked: grounded and not climbing
  Ref<Rigidbody> Rb;
  bool lockcursor = true;
  bool ShowCursor = false;
  float StartHieght = 0.0f;
  bool Accelerate = false;  // not read
  float OverallBodyTorque = 0.0f;
  Vec3 this_euler{0.0f};

  void KeyboardInput();
  void CalculateHeight();
  void HeliSpeed();
  void CalculateEngineRpm();
  void _Cursor();
  static void Hide_ShowCursor(Runtime& rt, CursorLockMode lockstate, bool visibility);

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void Thrust();
  void Attitude();
  void Physics1Attitude(float h, float v, float dt);
  void Physics2Attitude(float h, float v, float dt);
  void GroundState();
  void DampVelocity();
};

// The angle between a forward axis and a direction, degrees: the arc cosine of the normalised
// dot product (clamped to [-1, 1]); 0 when either vector is (nearly) zero.
float HeliAngle(const Vec3& forward, const Vec3& direction);

}  // namespace dovra
