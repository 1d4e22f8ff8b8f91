/*
 * Flies the player's helicopter. Update turns keys into ignition, mul, grip and Strafe;
 * FixedUpdate turns these into forces and orientation, then refreshes ground contact, height,
 * speed and engine level. Thrust and Attitude therefore work with the values measured in the
 * previous step. The helpers called from FixedUpdate dereference Rb without a test and rely on its
 * null check.
 */
#include "game/heli/heli_controller.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/heli/chopper_wheel_collider.h"

namespace dovra {

const std::vector<std::pair<Vr_PhysicsType, const char*>>& EnumTraits<Vr_PhysicsType>::Names() {
  static const std::vector<std::pair<Vr_PhysicsType, const char*>> names = {
      {Vr_PhysicsType::Physics1, "Physics1"}, {Vr_PhysicsType::Physics2, "Physics2"}};
  return names;
}

// Returns the angle between two vectors in degrees; they need not be unit length, as the dot
// product is divided by both lengths. A vector of almost no length gives 0 instead of a division
// by zero.
float HeliAngle(const Vec3& forward, const Vec3& direction) {
  const double sq = double(glm::dot(forward, forward)) * double(glm::dot(direction, direction));
  if (sq < 1e-15) return 0.0f;
  // Rounding can push the cosine slightly past 1, for which acos returns NaN, hence the clamp.
  const double c = std::clamp(double(glm::dot(forward, direction)) / std::sqrt(sq), -1.0, 1.0);
  return static_cast<float>(std::acos(c) * 57.29578);
}

void Vr_Heli_Controller::Start() {
  this_euler = Vec3(0.0f);
  IsGrounded = true;
  Rb = GetComponent<Rigidbody>();
  lockcursor = true;
  if (Rigidbody* rb = Rb.get()) {
    // CenterOfMass is an offset added to the body's current centre, so running this twice would
    // shift it twice.
    rb->SetCenterOfMass(rb->centerOfMass() + CenterOfMass);
    rb->angularDrag = AngularDrag;
  } else {
    rt().log().Error("Vr_Heli_Controller on \"" + gameObject().name + "\" has no Rigidbody");
  }
  ElevateTorque = 0.0f;
  Iginition = StartOnAwake;
  TopSpeed = MaxSpeed;
  StartHieght = transform().position().y;
  // Remembers the full forward acceleration, because Thrust lowers AccelrateTorque in flight and
  // later restores it from here.
  OverallBodyTorque = AccelrateTorque;
}

void Vr_Heli_Controller::Update() {
  KeyboardInput();
  _Cursor();
  if (rt().Get<Input>().GetButtonUp("Vertical")) AccelrateTorque = OverallBodyTorque;
}

void Vr_Heli_Controller::KeyboardInput() {
  Input& in = rt().Get<Input>();
  if (in.GetKeyDown(IginitionKey)) Iginition = !Iginition;
  if (in.GetKey(StrafeKey)) {
    // Strafing starts only when the roll is nearly level and the helicopter is at least 15 below
    // MaxHeight. These conditions apply to the start: once on, Strafe lasts until the key is
    // released, even as the roll grows.
    if (0.0f < MaxSideAngle * 0.5f && physics_type == Vr_PhysicsType::Physics2 && std::abs(SideLerp) < 0.05f &&
        HeightAboveGround <= MaxHeight - 15.0f)
      Strafe = true;
  } else {
    Strafe = false;
  }
  const bool climb = in.GetKey(ElevateKey);
  // The climb key wins when both keys are held.
  mul = climb ? 1.0f : in.GetKey(DescendKey) ? -1.0f : 0.0f;
  // grip keeps a landed helicopter still: while it is set, FixedUpdate skips Thrust and Attitude.
  // It stays set until the climb key is held, so forward input alone does not move the helicopter
  // off the ground.
  if (IsGrounded && !climb) grip = true;
  if (climb) grip = false;
}

void Vr_Heli_Controller::_Cursor() {
  if (rt().Get<Input>().GetKeyDown(KeyCode::Escape)) {
    lockcursor = !lockcursor;
    ShowCursor = !ShowCursor;
  }
  Hide_ShowCursor(rt(), lockcursor ? CursorLockMode::Locked : CursorLockMode::None, ShowCursor);
}

void Vr_Heli_Controller::Hide_ShowCursor(Runtime& rt, CursorLockMode lockstate, bool visibility) {
  Input& in = rt.Get<Input>();
  in.SetCursorLockState(lockstate);
  in.SetCursorVisible(visibility);
}

void Vr_Heli_Controller::FixedUpdate() {
  Rigidbody* rb = Rb.get();
  if (!rb) return;
  if (Iginition && !grip) {
    Thrust();
    if (!IsGrounded) Attitude();
  }
  // IsGrounded still holds the previous step's result here, as GroundState runs next.
  rb->mass = IsGrounded ? StaticMass : DynamicMass;
  GroundState();
  CalculateHeight();
  HeliSpeed();
  CalculateEngineRpm();
  if (Iginition && !IsGrounded) DampVelocity();
}

void Vr_Heli_Controller::Thrust() {
  Rigidbody& rb = *Rb;
  const float v = rt().Get<Input>().GetAxis("Vertical");
  if (v == 0.0f) AccelrateTorque = OverallBodyTorque;
  // Above a speed of 10 the forward acceleration shrinks by AccelMul per step until it is 10.5 or
  // less; at lower speed it returns to the full value.
  if (CurrentSpeed > 10.0f) {
    if (AccelrateTorque > 10.5f) AccelrateTorque -= AccelMul;
  } else if (AccelrateTorque < OverallBodyTorque) {
    AccelrateTorque = OverallBodyTorque;
  }
  Transform& t = transform();
  rb.AddForce(t.forward() * v * AccelrateTorque, ForceMode::Acceleration);
  if (mul > 0.0f) {
    // Climbing waits for the engine: there is no lift until CalculateEngineRpm has brought
    // ElevateTorque above 60.
    if (ElevateTorque > 60.0f) rb.AddForce(t.up() * mul * ElevateTorque, ForceMode::Acceleration);
  } else if (mul < 0.0f) {
    rb.AddForce(t.up() * mul * DescendTorque, ForceMode::Acceleration);
  }
  if (HeightAboveGround >= MaxHeight) rt().log().Info("attained max height");
  Vec3 p = t.position();
  // MaxDepth is a positive distance below zero: with 20, the lowest world y is -20. The position
  // is written back only when it was out of range.
  const float clamped = std::clamp(p.y, -MaxDepth, MaxHeight);
  if (clamped != p.y) {
    p.y = clamped;
    t.SetPosition(p);
  }
}

void Vr_Heli_Controller::Attitude() {
  Input& in = rt().Get<Input>();
  const float h = in.GetAxis("Horizontal");
  const float v = in.GetAxis("Vertical");
  const float dt = rt().time().fixedDeltaTime;
  if (physics_type == Vr_PhysicsType::Physics1)
    Physics1Attitude(h, v, dt);
  else
    Physics2Attitude(h, v, dt);
  Rigidbody& rb = *Rb;
  Transform& t = transform();
  // Works in the helicopter's own axes so that just its yaw rate is damped. Without horizontal
  // input a tenth of the rate is left after each step, which ends a turn quickly.
  Vec3 local = t.InverseTransformDirection(rb.angularVelocity());
  local.y *= h == 0.0f ? 0.1f : RotationDamping;
  rb.SetAngularVelocity(t.TransformDirection(local));
}

// Pitch and roll follow the input axes directly, while UpLerp adds up over the steps and so holds
// the heading when the input returns to zero.
void Vr_Heli_Controller::Physics1Attitude(float h, float v, float) {
  if (h > 0.0f) UpLerp += UpLerpMul;
  if (h < 0.0f) UpLerp -= UpLerpMul;
  Transform& t = transform();
  t.SetEulerAngles(Vec3(MaxForwardAngle * v, RotateSpeed * UpLerp, -MaxSideAngle * h));
  if (Strafe)
    Rb->AddForce(t.right() * h * StrafeTorque);
  else
    Rb->AddTorque(kUp * RotateSpeed * h);
}

void Vr_Heli_Controller::Physics2Attitude(float h, float v, float dt) {
  // Tilt ramps by f per step: with FowardLerpMul 0.5 and a step of 0.02 s, f is 0.01 and full tilt
  // takes about 100 steps.
  const float f = FowardLerpMul * dt;
  if (v > 0.0f) {
    if (FowardLerp < 1.0f) FowardLerp += f;
  } else if (v < 0.0f) {
    if (FowardLerp > -1.0f) FowardLerp -= f;
  } else {
    if (FowardLerp > 0.0f) FowardLerp -= f;
    if (FowardLerp < 0.0f) FowardLerp += f;
  }
  Transform& t = transform();
  if (Strafe) {
    // SideLerp runs against the input, so steering right gives a negative roll, the same sign as
    // in Physics1Attitude. Strafing leaves UpLerp alone and therefore keeps the heading.
    if (h > 0.0f) {
      if (SideLerp > -1.0f) SideLerp -= 0.9f * dt;
    } else if (h < 0.0f) {
      if (SideLerp < 1.0f) SideLerp += 0.9f * dt;
    } else {
      if (SideLerp > 0.0f) SideLerp -= 0.05f;
      if (SideLerp < 0.0f) SideLerp += 0.05f;
    }
    Rb->AddForce(t.right() * h * StrafeTorque, ForceMode::Acceleration);
  } else {
    const float s = SideLerpMul * dt;
    if (h > 0.0f) {
      UpLerp += UpLerpMul;
      if (SideLerp > -1.0f) SideLerp -= s;
    } else if (h < 0.0f) {
      UpLerp -= UpLerpMul;
      if (SideLerp < 1.0f) SideLerp += s;
    } else {
      if (SideLerp < 0.0f) SideLerp += s;
      if (SideLerp > 0.0f) SideLerp -= s;
    }
  }
  // Sets the whole orientation outright, replacing any rotation the physics produced. The two tilt
  // factors stay near -1 to 1, but UpLerp is unbounded: with RotateSpeed 2, an UpLerp of 45 is a
  // heading of 90 degrees.
  t.SetEulerAngles(Vec3(MaxForwardAngle * FowardLerp, RotateSpeed * UpLerp, MaxSideAngle * SideLerp));
}

void Vr_Heli_Controller::GroundState() {
  // Without wheels IsGrounded keeps its present value, which Start sets to true.
  if (Wheels.empty()) return;
  bool any = false;
  for (auto& w : Wheels)
    if (w && w->isGrounded) {
      any = true;
      break;
    }
  IsGrounded = any;
}

void Vr_Heli_Controller::CalculateHeight() { HeightAboveGround = transform().position().y - GroundLevel; }

void Vr_Heli_Controller::HeliSpeed() {
  Rigidbody& rb = *Rb;
  const Vec3 vel = rb.velocity();
  CurrentSpeed = glm::length(Vec2(vel.x, vel.z)) * kSpeedFactor;
  const Vec3 w = rb.angularVelocity();
  CurrentRotateSpeed = glm::length(w) * kSpeedFactor;
  // The limits are in units scaled by kSpeedFactor, so they are divided by it before going back to
  // the body. With limits of zero or more, a vector that exceeds one has length and can be
  // normalized.
  if (CurrentRotateSpeed > MaxRotateSpeed) rb.SetAngularVelocity(glm::normalize(w) * (MaxRotateSpeed / kSpeedFactor));
  // The limit is tested on horizontal speed, but the full velocity is rescaled, its vertical part
  // included.
  if (CurrentSpeed > TopSpeed) rb.SetVelocity(glm::normalize(vel) * (TopSpeed / kSpeedFactor));
}

void Vr_Heli_Controller::CalculateEngineRpm() {
  const float step = Threshold * 10.0f;
  if (Iginition) {
    ElevateTorque = std::min(ElevateTorque + step, MaxElevateTorque);
  } else {
    // Switching off drops a high level to 50 at once and then runs it down: from 300 with
    // Threshold 0.05, the first step gives 50 - 0.5 = 49.5.
    if (ElevateTorque > 50.0f) ElevateTorque = 50.0f;
    ElevateTorque = std::max(ElevateTorque - step, 0.0f);
  }
}

void Vr_Heli_Controller::DampVelocity() {
  Rigidbody& rb = *Rb;
  Transform& t = transform();
  Vec3 local = t.InverseTransformDirection(rb.velocity());
  if (Strafe) {
    Strafemulitiplier = 1.0f;
  } else if (Strafemulitiplier > 0.1f) {
    Strafemulitiplier -= StrafeThreshold * rt().time().fixedDeltaTime;
    local.x *= Strafemulitiplier;
    if (Strafemulitiplier < 0.1f) Strafemulitiplier = 0.1f;
  }
  local.y *= Drag;
  rb.SetVelocity(t.TransformDirection(local));
}

}  // namespace dovra
