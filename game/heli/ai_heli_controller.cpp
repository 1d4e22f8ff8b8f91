/*
 * Flies a helicopter without a pilot by turning a target into forces, a speed cap and a rotation
 * on every fixed step. FixedUpdate drives it all: TargetBookkeeping picks the node or player,
 * Motor pushes, Braking adjusts the cap and Attitude turns the body. They communicate through
 * member fields, so the order of calls matters and several values are read one step after they
 * were written. VrAIPathController closes the roaming loop by moving the target once the
 * helicopter has reached it.
 */
#include "game/heli/ai_heli_controller.h"

#include <cmath>

#include "engine/physics/collision_events.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/heli/chopper_wheel_collider.h"
#include "game/heli/heli_controller.h"
#include "game/heli/heli_lookup.h"

namespace dovra {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A new enumerator needs a row here as well; the same holds for the two tables below.
const std::vector<std::pair<FollowPathType, const char*>>& EnumTraits<FollowPathType>::Names() {
  static const std::vector<std::pair<FollowPathType, const char*>> n = {
      {FollowPathType::RandomUnitSPhere, "RandomUnitSPhere"}, {FollowPathType::SpecifiedPath, "SpecifiedPath"}};
  return n;
}
const std::vector<std::pair<WrapMode, const char*>>& EnumTraits<WrapMode>::Names() {
  static const std::vector<std::pair<WrapMode, const char*>> n = {{WrapMode::Continuos, "Continuos"},
                                                                  {WrapMode::Once, "Once"}};
  return n;
}
const std::vector<std::pair<StopMode, const char*>>& EnumTraits<StopMode>::Names() {
  static const std::vector<std::pair<StopMode, const char*>> n = {{StopMode::Immidate, "Immidate"},
                                                                  {StopMode::slow, "slow"}};
  return n;
}

namespace {
// Walks depth first and adds a parent before its children: A with child A1, then B, gives A, A1,
// B. An inactive child is skipped with everything below it, and the starting object itself is not
// added. This order is the flight order.
void CollectNodes(GameObject& g, std::vector<Ref<GameObject>>& out) {
  for (Transform* c : g.transform().children()) {
    GameObject& child = c->gameObject();
    if (!child.activeInHierarchy()) continue;
    out.emplace_back(&child);
    CollectNodes(child, out);
  }
}
}  // namespace

void Vr_AI_Heli_Controller::Start() {
  TopSpeed = MaxSpeed;
  backmaxheight = MaxHeight;
  Rb = GetComponent<Rigidbody>();
  if (Rigidbody* rb = Rb.get()) {
    BackDrag = rb->drag;
    // CenterOfMass is an offset on top of the body's own centre, so running this twice would shift
    // it twice.
    rb->SetCenterOfMass(rb->centerOfMass() + CenterOfMass);
  } else {
    rt().log().Error("Vr_AI_Heli_Controller on \"" + gameObject().name + "\" has no Rigidbody");
  }
  Player = FindHeliObjectWithTag(rt(), "Player");
  if (followpathtype == FollowPathType::SpecifiedPath) {
    nodes.clear();
    if (GameObject* p = path.get()) CollectNodes(*p, nodes);
  } else if (GameObject* t = TargetNode.get()) {
    // Gives the roaming target the same ceiling, so its later positions are placed at the height
    // this helicopter climbs to.
    if (auto* pc = t->transform().root()->gameObject().GetComponent<VrAIPathController>()) pc->MaxAttainedHeight = MaxHeight;
  }
  // Remembers the roaming target, because a chase overwrites TargetNode with the player.
  BackTargetNode = TargetNode;
}

// The player is looked up once in Start, so its state is tested again on each call.
// VrBodyExplosion only deactivates the player's helicopter, and a plain null test would keep the
// chase going after that.
GameObject* Vr_AI_Heli_Controller::LivePlayer() const {
  GameObject* p = Player.get();
  return p && p->activeInHierarchy() ? p : nullptr;
}

GameObject* Vr_AI_Heli_Controller::CurrentTarget() const {
  if (followpathtype == FollowPathType::SpecifiedPath) {
    // Covers an empty node list as well as an index left outside it.
    if (currentnode < 0 || currentnode >= static_cast<int32_t>(nodes.size())) return nullptr;
    return nodes[static_cast<size_t>(currentnode)].get();
  }
  return TargetNode.get();
}

void Vr_AI_Heli_Controller::FixedUpdate() {
  Rigidbody* rb = Rb.get();
  if (!rb) return;
  IsGrounded = EnableRotation;
  if (!Wheels.empty()) {
    bool any = false;
    // One wheel on the ground is enough.
    for (auto& w : Wheels)
      if (w && w->isGrounded) {
        any = true;
        break;
      }
    IsGrounded = any;
  }
  // Runs before the height is refreshed, so its height tests use the value from the previous step.
  TargetBookkeeping();
  HeightAboveGround = transform().position().y - GroundLevel;
  if (Iginition) {
    Transform& t = transform();
    // Damping works in the helicopter's own axes, so sideways drift dies quickly while forward
    // speed is kept. With Drag 0.5, a local velocity of (10, 8, 30) becomes (1, 4, 30).
    Vec3 local = t.InverseTransformDirection(rb->velocity());
    local.x *= 0.1f;
    local.y *= Drag;
    rb->SetVelocity(t.TransformDirection(local));
  }
  Motor();
  const Vec3 vel = rb->velocity();
  CurrentSpeed = glm::length(Vec2(vel.x, vel.z)) * Vr_Heli_Controller::kSpeedFactor;
  // The test uses horizontal speed, but the whole vector is rescaled, climb included. CurrentSpeed
  // keeps the value from before the cap, which lets Motor notice in the next step that the limit
  // was passed. The cap has to sit between Motor and Braking, because Braking may restore the 0.5
  // limit of an immediate stop to MaxSpeed.
  if (CurrentSpeed > TopSpeed) rb->SetVelocity(glm::normalize(vel) * (TopSpeed / Vr_Heli_Controller::kSpeedFactor));
  Braking();
  SmoothTargetHeight = MaxHeight * 0.5f;
  if (HeightAboveGround > SmoothTargetHeight) EnableRotation = true;
  if (EnableRotation) Attitude();
  // Passing the ceiling once releases the forward drive, which Motor holds back while
  // RegulateSpeed is set. Dropping below half the ceiling sets it again.
  if (HeightAboveGround > MaxHeight) RegulateSpeed = false;
  const float step = Threshold * 10.0f;
  if (Iginition) {
    ElevateTorque = std::min(ElevateTorque + step, MaxElevateTorque);
  } else {
    // Cutting to 50 puts the level under both lift limits in Motor, 60 when roaming and 100 on a
    // path, so lift ends at once. With a step of 5, a level of 300 becomes 45 in the first step
    // and reaches 0 nine steps later.
    if (ElevateTorque > 50.0f) ElevateTorque = 50.0f;
    ElevateTorque = std::max(ElevateTorque - step, 0.0f);
  }
}

void Vr_AI_Heli_Controller::TargetBookkeeping() {
  const Vec3 pos = transform().position();
  if (followpathtype == FollowPathType::SpecifiedPath) {
    if (wrapmode == WrapMode::Continuos) Stop = false;
    GameObject* node = CurrentTarget();
    if (node && glm::distance(pos, node->transform().position()) < distanceapart) {
      // With three nodes, reaching index 2 either returns to 0 or stays at 2 with Stop set.
      if (currentnode == static_cast<int32_t>(nodes.size()) - 1) {
        if (wrapmode == WrapMode::Once)
          Stop = true;
        else
          currentnode = 0;
      } else {
        ++currentnode;
      }
    }
    return;
  }
  if (!EnemyDetected) TargetNode = BackTargetNode;
  GameObject* player = LivePlayer();
  const Vec3 playerPos = player ? player->transform().position() : Vec3(0.0f);
  const float playerDist = player ? glm::distance(pos, playerPos) : 0.0f;
  if (HeightAboveGround < SmoothTargetHeight) {
    EnemyDetected = false;
    OpenFire = false;
  } else if (player && EnableRotation && playerPos.y > SmoothTargetHeight) {
    EnemyDetected = playerDist < TargetDistance;
  }
  if (player && playerDist > TargetDistance) {
    EnemyDetected = false;
    OpenFire = false;
  } else if (EnemyDetected && player) {
    TargetNode = player;
    if (playerDist < AttackDistance && HeightAboveGround != playerPos.y - 0.5f) {
      const float a = HeliAngle(transform().forward(), playerPos - pos);
      checksharpang = a;
      OpenFire = a < 50.0f;
    } else {
      OpenFire = false;
    }
    return;
  } else {
    // Nobody to shoot at: a player that left (or was never seen) ends the firing.
    EnemyDetected = false;
    OpenFire = false;
  }
  GameObject* target = TargetNode.get();
  // On the step a chase ends, TargetNode can still be the player, since it is restored at the top
  // of the next pass. The tag test keeps that from counting as an arrival.
  if (target && glm::distance(pos, target->transform().position()) < distanceapart && target->tag != "Player") {
    if (Transform* parent = target->transform().parent())
      if (auto* pc = parent->gameObject().GetComponent<VrAIPathController>()) pc->UpdatePosition = true;
  }
}

// Dereferences Rb without a test and relies on the early return in FixedUpdate.
void Vr_AI_Heli_Controller::Motor() {
  Rigidbody& rb = *Rb;
  Transform& t = transform();
  const Vec3 pos = t.position();
  if (HeightAboveGround < SmoothTargetHeight) {
    RegulateSpeed = true;
    AddTorque = false;
    attained = true;
  } else if (RegulateSpeed) {
    AddTorque = false;
    attained = true;
  }
  if (followpathtype == FollowPathType::SpecifiedPath) {
    if (GameObject* node = CurrentTarget()) {
      const Vec3 np = node->transform().position();
      myang = HeliAngle(t.forward(), np - pos);
      RelativePoint = t.InverseTransformPoint(np);
    }
    if (Stop) {
      TopSpeed = stopmode == StopMode::Immidate ? 0.5f : MaxSpeed;
      if (HeightAboveGround < SmoothTargetHeight && ElevateTorque > 100.0f)
        rb.AddForce(-t.up() * DescendTorque, ForceMode::Acceleration);
      if (IsGrounded) Iginition = false;
    } else {
      if (HeightAboveGround > SmoothTargetHeight && AddTorque) rb.AddForce(t.forward() * AccelrateTorque);
      if (HeightAboveGround < MaxHeight && ElevateTorque > 100.0f)
        rb.AddForce(t.up() * ElevateTorque, ForceMode::Acceleration);
      if (IsGrounded) Iginition = true;
    }
    return;
  }
  if (GameObject* target = TargetNode.get()) RelativePoint = t.InverseTransformPoint(target->transform().position());
  if (ElevateTorque <= 60.0f) return;
  GameObject* player = LivePlayer();
  // During a chase the push goes up or down toward the player's height and ignores MaxHeight. At
  // height 240 with the player at 260 it is upward, at 280 downward.
  if (EnemyDetected && player) {
    const float sign = HeightAboveGround < player->transform().position().y ? 1.0f : -1.0f;
    rb.AddForce(t.up() * sign * ElevateTorque, ForceMode::Acceleration);
  } else if (HeightAboveGround < MaxHeight) {
    rb.AddForce(t.up() * ElevateTorque, ForceMode::Acceleration);
  }
  if (HeightAboveGround > SmoothTargetHeight) {
    // Thrust runs between two speeds. With the defaults it starts below 150 and lasts until the
    // speed passes 200, which avoids switching on and off around one value.
    if (CurrentSpeed > TopSpeed) attained = true;
    if (!attained) {
      AddTorque = true;
      if (!(EnemyDetected && OpenFire)) rb.AddForce(t.forward() * AccelrateTorque);
      return;
    }
    if (!RegulateSpeed) {
      if (CurrentSpeed < SmoothTargetSpeed) attained = false;
      AddTorque = false;
    }
  }
}

void Vr_AI_Heli_Controller::Braking() {
  if (!OpenFire) {
    if (!EnemyDetected) {
      TopSpeed = MaxSpeed;
      return;
    }
    GameObject* player = LivePlayer();
    targetangle = player ? HeliAngle(transform().forward(), player->transform().position() - transform().position()) : 0.0f;
    // With the default angle of 10 degrees, braking starts when the player is more than 13 degrees
    // off the nose.
    if (!(targetangle > MaxForwardAngle + 3.0f)) {
      TopSpeed = MaxSpeed;
      return;
    }
  }
  // The lowered cap takes effect in the next step. At 0.02 s per step and a StoppingForce of 100
  // it falls by 2 each time, and small or negative remainders become 0.
  if (TopSpeed > 0.5f) TopSpeed -= StoppingForce * rt().time().fixedDeltaTime;
  if (TopSpeed < 0.1f) TopSpeed = 0.0f;
}

void Vr_AI_Heli_Controller::Attitude() {
  GameObject* target = CurrentTarget();
  if (!target) return;
  Transform& t = transform();
  const bool onPath = followpathtype == FollowPathType::SpecifiedPath;
  direction = target->transform().position() - t.position();
  dot = glm::dot(direction, target->transform().forward());
  // A zero direction gives no heading to look along, so the rotation is kept. Pitch and roll are
  // overwritten below, so only the yaw of this turn survives.
  if (glm::length(direction) > 1e-6f) t.SetRotation(Slerp(t.rotation(), LookRotation(direction), RotateSpeed));

  if (onPath) {
    // The modifier separates the on and off speeds: with defaults, thrust starts below 150 and
    // holds until 190.
    if (HeightAboveGround > SmoothTargetHeight - 5.0f && CurrentSpeed < SmoothTargetSpeed + targetspeedmod) {
      AddTorque = true;
      targetspeedmod = SmoothTargetSpeedModifier;
      if (ForwardLerpmul < 1.0f) ForwardLerpmul += FowardLerpSpeed;
    } else {
      AddTorque = false;
      targetspeedmod = 0.0f;
      if (ForwardLerpmul > 0.0f) ForwardLerpmul -= FowardLerpSpeed;
    }
  } else {
    targetspeedmod = 0.0f;
    if (AddTorque) {
      if (ForwardLerpmul < 1.0f) ForwardLerpmul += FowardLerpSpeed;
    } else if (ForwardLerpmul > 0.0f) {
      ForwardLerpmul -= FowardLerpSpeed;
    }
  }
  Vec3 e = t.eulerAngles();
  e.x = MaxForwardAngle * ForwardLerpmul;

  const float s = SideLerpSpeed;
  const float roll = WrapAngle180(e.z);
  const float threshold = onPath ? 2.0f : SideRotationModifier;
  float& tilt = Tiltlerpmul;
  if (onPath && Stop) {
    tilt = MoveTowards(tilt, 0.0f, s);
    if (std::abs(tilt) < 0.05f) tilt = 0.0f;
  } else if (RelativePoint.x > threshold) {
    if (tilt > -1.0f) tilt -= s;
  } else if (RelativePoint.x < -threshold) {
    if (tilt < 1.0f) tilt += s;
  } else if (roll != 0.0f) {
    tilt = MoveTowards(tilt, 0.0f, onPath ? s : s * 0.5f);
    if (std::abs(roll) < 0.05f) tilt = 0.0f;
  }
  e.z = MaxSideAngle * tilt;
  t.SetEulerAngles(e);
}

void Vr_AI_Heli_Controller::OnCollisionEnter(const CollisionEvent& e) {
  if (!UseWheels && e.otherObject && e.otherObject->tag == "Ground") IsGrounded = true;
}
void Vr_AI_Heli_Controller::OnTriggerEnter(const TriggerEvent& e) {
  if (!UseWheels && e.otherObject && e.otherObject->tag == "Ground") IsGrounded = true;
}
void Vr_AI_Heli_Controller::OnTriggerExit(const TriggerEvent& e) {
  if (!UseWheels && e.otherObject && e.otherObject->tag == "Ground") IsGrounded = false;
}

// Handles one request per flag. The flag is cleared even without a SpawnNode, so a request does
// not stay pending.
void VrAIPathController::Update() {
  if (!UpdatePosition) return;
  if (GameObject* node = SpawnNode.get()) {
    const Vec3 p = rt().random().OnUnitSphere();
    // The sphere point's y is dropped, so the horizontal distance varies up to SpawnDist. The
    // point (0.6, 0.64, 0.48) with SpawnDist 100 gives x 60 and z 48.
    node->transform().SetLocalPosition(Vec3(p.x * SpawnDist, MaxAttainedHeight, p.z * SpawnDist));
  }
  UpdatePosition = false;
}

}  // namespace dovra
