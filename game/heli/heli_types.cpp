/*
 * Enters the helicopter components in the type registry, tying classes, fields and callable
 * methods to text names. RegisterHeliTypes passes one registry through four file-local groups, and
 * each group runs one chained expression per class: Add with the class name, then a Field or Op
 * call per member. The compiler checks the member pointers but not the strings, so a renamed
 * member breaks the build while a mistyped string compiles.
 */
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/heli/ai_heli_controller.h"
#include "game/heli/ai_weapons.h"
#include "game/heli/body_explosion.h"
#include "game/heli/bullet_mover.h"
#include "game/heli/camera_manager.h"
#include "game/heli/chopper_wheel_collider.h"
#include "game/heli/destroy_bullet.h"
#include "game/heli/elevate_torque_ui.h"
#include "game/heli/explosion_force.h"
#include "game/heli/gun_controller.h"
#include "game/heli/heli_audio_system.h"
#include "game/heli/heli_cameras.h"
#include "game/heli/heli_controller.h"
#include "game/heli/heli_game_screens.h"
#include "game/heli/heli_rotor.h"
#include "game/heli/missile_launcher.h"
#include "game/heli/missile_mover.h"
#include "game/heli/timed_removal.h"

namespace dovra {

namespace {

// The one-letter aliases are local to each function, so groups can reuse them: C is
// Vr_AI_Heli_Controller in RegisterAi and VrCameraManager in RegisterCameras. A block moved to
// another group must take its alias along without clashing there.
void RegisterFlight(TypeRegistry& reg) {
  using H = Vr_Heli_Controller;
  // Lists the public non-static data members in the order of the class, so the two can be compared
  // side by side. Settings (Drag, MaxSpeed) and values that change in flight (ElevateTorque,
  // CurrentSpeed, grip) are registered alike. Odd spellings such as Iginition, StartHieght and
  // Strafemulitiplier match the members letter for letter. Private steps such as Thrust cannot be
  // listed, because a pointer to a private method would not compile here.
  reg.Add<H>("Vr_Heli_Controller")
      .Field("physics_type", &H::physics_type)
      .Field("Drag", &H::Drag)
      .Field("AngularDrag", &H::AngularDrag)
      .Field("AccelrateTorque", &H::AccelrateTorque)
      .Field("AccelMul", &H::AccelMul)
      .Field("MaxElevateTorque", &H::MaxElevateTorque)
      .Field("ElevateTorque", &H::ElevateTorque)
      .Field("DescendTorque", &H::DescendTorque)
      .Field("StrafeTorque", &H::StrafeTorque)
      .Field("Threshold", &H::Threshold)
      .Field("CenterOfMass", &H::CenterOfMass)
      .Field("StartOnAwake", &H::StartOnAwake)
      .Field("MaxRotateSpeed", &H::MaxRotateSpeed)
      .Field("RotateSpeed", &H::RotateSpeed)
      .Field("MaxForwardAngle", &H::MaxForwardAngle)
      .Field("MaxSideAngle", &H::MaxSideAngle)
      .Field("StrafeThreshold", &H::StrafeThreshold)
      .Field("RotationDamping", &H::RotationDamping)
      .Field("Wheels", &H::Wheels)
      .Field("FowardLerpMul", &H::FowardLerpMul)
      .Field("SideLerpMul", &H::SideLerpMul)
      .Field("UpLerpMul", &H::UpLerpMul)
      .Field("MaxHeight", &H::MaxHeight)
      .Field("MaxDepth", &H::MaxDepth)
      .Field("StaticMass", &H::StaticMass)
      .Field("DynamicMass", &H::DynamicMass)
      .Field("GroundLevel", &H::GroundLevel)
      .Field("HeightAboveGround", &H::HeightAboveGround)
      .Field("IsGrounded", &H::IsGrounded)
      .Field("CurrentSpeed", &H::CurrentSpeed)
      .Field("CurrentRotateSpeed", &H::CurrentRotateSpeed)
      .Field("MaxSpeed", &H::MaxSpeed)
      .Field("TopSpeed", &H::TopSpeed)
      .Field("IginitionKey", &H::IginitionKey)
      .Field("StrafeKey", &H::StrafeKey)
      .Field("ElevateKey", &H::ElevateKey)
      .Field("DescendKey", &H::DescendKey)
      .Field("Strafemulitiplier", &H::Strafemulitiplier)
      .Field("UpLerp", &H::UpLerp)
      .Field("SideLerp", &H::SideLerp)
      .Field("FowardLerp", &H::FowardLerp)
      .Field("mul", &H::mul)
      .Field("Iginition", &H::Iginition)
      .Field("Strafe", &H::Strafe)
      .Field("grip", &H::grip)
      .Field("Rb", &H::Rb)
      .Field("lockcursor", &H::lockcursor)
      .Field("ShowCursor", &H::ShowCursor)
      .Field("StartHieght", &H::StartHieght)
      .Field("Accelerate", &H::Accelerate)
      .Field("OverallBodyTorque", &H::OverallBodyTorque)
      .Field("this_euler", &H::this_euler)
      .Op("KeyboardInput", &H::KeyboardInput)
      .Op("CalculateHeight", &H::CalculateHeight)
      .Op("HeliSpeed", &H::HeliSpeed)
      .Op("CalculateEngineRpm", &H::CalculateEngineRpm)
      .Op("_Cursor", &H::_Cursor);

  using W = VrChopperWheelCollider;
  // Wheels of Vr_Heli_Controller is a list of references to this class. Its isGrounded starts with
  // a small letter, whereas IsGrounded in both flight controllers starts with a capital.
  reg.Add<W>("VrChopperWheelCollider")
      .Field("isGrounded", &W::isGrounded)
      .Field("ConnectedBody", &W::ConnectedBody)
      .Field("WheelSize", &W::WheelSize)
      .Field("WheelLength", &W::WheelLength)
      .Field("WheelOffset", &W::WheelOffset)
      .Field("_SphereWheelCollider", &W::_SphereWheelCollider)
      .Field("Stoppingforce", &W::Stoppingforce)
      .Field("UseInbuiltWheelColliders", &W::UseInbuiltWheelColliders);

  // A RotorSpeed set from outside lasts only while no controller is set: otherwise
  // Vr_Rotor::FixedUpdate overwrites it on its next step.
  reg.Add<Vr_Rotor>("Vr_Rotor")
      .Field("RotorSpeed", &Vr_Rotor::RotorSpeed)
      .Field("Axis", &Vr_Rotor::Axis)
      .Field("Heli_controller", &Vr_Rotor::Heli_controller)
      .Field("AI_Heli_controller", &Vr_Rotor::AI_Heli_controller);

  using A = Vr_Heli_Audio_System;
  // PitchMutiplier has no l before the t here, while VrMiniGunSoundSystem has PitchMultiplier;
  // each string follows the member of its own class.
  reg.Add<A>("Vr_Heli_Audio_System")
      .Field("StartPitchValue", &A::StartPitchValue)
      .Field("PitchMutiplier", &A::PitchMutiplier)
      .Field("MidPitch", &A::MidPitch)
      .Field("HighPitch", &A::HighPitch)
      .Field("Heli_Sound_Source", &A::Heli_Sound_Source)
      .Field("helictrl", &A::helictrl)
      .Field("Aihelictrl", &A::Aihelictrl);

  reg.Add<VrElevateTorqueUI>("VrElevateTorqueUI")
      .Field("VrH", &VrElevateTorqueUI::VrH)
      .Field("value1", &VrElevateTorqueUI::value1)
      .Field("slideme", &VrElevateTorqueUI::slideme);
}

// Many members share a name with the player's controller, among them ElevateTorque, Threshold,
// Drag and TopSpeed. The two lists are written separately, so a member added to both controllers
// needs a line in each.
void RegisterAi(TypeRegistry& reg) {
  using C = Vr_AI_Heli_Controller;
  // Near twins need care when these lines are edited. FowardLerpSpeed lacks the first r and
  // ForwardLerpmul has it; Drag and BackDrag, MaxHeight and backmaxheight, TargetNode and
  // BackTargetNode are separate members. ElevateTorque is the member Vr_Rotor reads from this
  // class when no player's controller is set.
  reg.Add<C>("Vr_AI_Heli_Controller")
      .Field("followpathtype", &C::followpathtype)
      .Field("wrapmode", &C::wrapmode)
      .Field("stopmode", &C::stopmode)
      .Field("AccelrateTorque", &C::AccelrateTorque)
      .Field("ElevateTorque", &C::ElevateTorque)
      .Field("DescendTorque", &C::DescendTorque)
      .Field("MaxElevateTorque", &C::MaxElevateTorque)
      .Field("Threshold", &C::Threshold)
      .Field("UseWheels", &C::UseWheels)
      .Field("Wheels", &C::Wheels)
      .Field("CenterOfMass", &C::CenterOfMass)
      .Field("MaxForwardAngle", &C::MaxForwardAngle)
      .Field("MaxSideAngle", &C::MaxSideAngle)
      .Field("RotateSpeed", &C::RotateSpeed)
      .Field("SideRotationModifier", &C::SideRotationModifier)
      .Field("FowardLerpSpeed", &C::FowardLerpSpeed)
      .Field("SideLerpSpeed", &C::SideLerpSpeed)
      .Field("Drag", &C::Drag)
      .Field("HeightAboveGround", &C::HeightAboveGround)
      .Field("MaxHeight", &C::MaxHeight)
      .Field("path", &C::path)
      .Field("TargetNode", &C::TargetNode)
      .Field("MaxSpeed", &C::MaxSpeed)
      .Field("StoppingForce", &C::StoppingForce)
      .Field("SmoothTargetSpeed", &C::SmoothTargetSpeed)
      .Field("SmoothTargetSpeedModifier", &C::SmoothTargetSpeedModifier)
      .Field("SmoothTargetHeight", &C::SmoothTargetHeight)
      .Field("distanceapart", &C::distanceapart)
      .Field("TargetDistance", &C::TargetDistance)
      .Field("AttackDistance", &C::AttackDistance)
      .Field("IsGrounded", &C::IsGrounded)
      .Field("GroundLevel", &C::GroundLevel)
      .Field("TopSpeed", &C::TopSpeed)
      .Field("CurrentSpeed", &C::CurrentSpeed)
      .Field("Iginition", &C::Iginition)
      .Field("attained", &C::attained)
      .Field("dot", &C::dot)
      .Field("myang", &C::myang)
      .Field("Rb", &C::Rb)
      .Field("AddTorque", &C::AddTorque)
      .Field("direction", &C::direction)
      .Field("Tiltlerpmul", &C::Tiltlerpmul)
      .Field("ForwardLerpmul", &C::ForwardLerpmul)
      .Field("targetspeedmod", &C::targetspeedmod)
      .Field("RelativePoint", &C::RelativePoint)
      .Field("nodes", &C::nodes)
      .Field("currentnode", &C::currentnode)
      .Field("Stop", &C::Stop)
      .Field("RegulateSpeed", &C::RegulateSpeed)
      .Field("EnableRotation", &C::EnableRotation)
      .Field("EnemyDetected", &C::EnemyDetected)
      .Field("Player", &C::Player)
      .Field("OpenFire", &C::OpenFire)
      .Field("BackTargetNode", &C::BackTargetNode)
      .Field("checksharpang", &C::checksharpang)
      .Field("targetangle", &C::targetangle)
      .Field("BackDrag", &C::BackDrag)
      .Field("backmaxheight", &C::backmaxheight);

  reg.Add<VrAIPathController>("VrAIPathController")
      .Field("SpawnNode", &VrAIPathController::SpawnNode)
      .Field("SpawnDist", &VrAIPathController::SpawnDist)
      .Field("MaxAttainedHeight", &VrAIPathController::MaxAttainedHeight)
      .Field("UpdatePosition", &VrAIPathController::UpdatePosition);
}

// The lock display VrStingerCamUiController is registered in this group, with the launcher it
// reads, while the other two components of heli_game_screens.h are in RegisterCameras.
void RegisterWeapons(TypeRegistry& reg) {
  using G = VrGunController;
  // GunDelayTime and delaytime are two members, and MouseY comes before MouseX. Swapping the
  // strings of two fields still compiles, so each pair has to be checked by eye. The leading
  // underscores are part of the names.
  reg.Add<G>("VrGunController")
      .Field("UseMouse", &G::UseMouse)
      .Field("_clampposx", &G::_clampposx)
      .Field("_clampposy", &G::_clampposy)
      .Field("_InvertedMouse", &G::_InvertedMouse)
      .Field("GunDelayTime", &G::GunDelayTime)
      .Field("MouseY", &G::MouseY)
      .Field("MouseX", &G::MouseX)
      .Field("GunFireParticle", &G::GunFireParticle)
      .Field("senstivity", &G::senstivity)
      .Field("RotorSpeed", &G::RotorSpeed)
      .Field("RotorMul", &G::RotorMul)
      .Field("Gun", &G::Gun)
      .Field("Axis", &G::Axis)
      .Field("projectile", &G::projectile)
      .Field("fireDelta", &G::fireDelta)
      .Field("SpawnPoints", &G::SpawnPoints)
      .Field("nextFire", &G::nextFire)
      .Field("myTime", &G::myTime)
      .Field("delaytime", &G::delaytime)
      .Field("BodyRotation", &G::BodyRotation);

  using S = VrMiniGunSoundSystem;
  reg.Add<S>("VrMiniGunSoundSystem")
      .Field("_gunctrl", &S::_gunctrl)
      .Field("_Source", &S::_Source)
      .Field("Clip", &S::Clip)
      .Field("StartPitchValue", &S::StartPitchValue)
      .Field("PitchMultiplier", &S::PitchMultiplier);

  using L = VrMissileLauncher;
  // Settings and lock state share this list. The launcher itself writes hit, previoustarget,
  // timer, Locked and currentmissile while running, and its Start clears and refills Missiles from
  // the children, so entries put there earlier do not last.
  reg.Add<L>("VrMissileLauncher")
      .Field("currentmissile", &L::currentmissile)
      .Field("LaunchKey", &L::LaunchKey)
      .Field("Toggle", &L::Toggle)
      .Field("FireStinger", &L::FireStinger)
      .Field("MissileSensorStartpoint", &L::MissileSensorStartpoint)
      .Field("LockTime", &L::LockTime)
      .Field("Locked", &L::Locked)
      .Field("timer", &L::timer)
      .Field("Missiles", &L::Missiles)
      .Field("hit", &L::hit)
      .Field("previoustarget", &L::previoustarget)
      .Field("Cammanager", &L::Cammanager)
      .Field("Raylength", &L::Raylength)
      .Field("myTime", &L::myTime)
      .Field("nextFire", &L::nextFire)
      .Field("fireDelta", &L::fireDelta)
      .Field("_missiletype", &L::_missiletype);

  using M = VrMissileMover;
  // The launcher fires a missile through these members: it sets Used, and for a locked shot also
  // the flag LockedTarget and the target object LockedTragetNode. _MissileType has capitals that
  // the launcher's own _missiletype lacks.
  reg.Add<M>("VrMissileMover")
      .Field("Speed", &M::Speed)
      .Field("ForceAxis", &M::ForceAxis)
      .Field("LockedTarget", &M::LockedTarget)
      .Field("DestroyTime", &M::DestroyTime)
      .Field("BlastEffect", &M::BlastEffect)
      .Field("UseCustomPivot", &M::UseCustomPivot)
      .Field("CustomPivot", &M::CustomPivot)
      .Field("MissileParticles", &M::MissileParticles)
      .Field("Used", &M::Used)
      .Field("LockedTragetNode", &M::LockedTragetNode)
      .Field("direction", &M::direction)
      .Field("Root", &M::Root)
      .Field("_MissileType", &M::_MissileType);

  using B = VrBulletMover;
  // BlastEffectTemplate is this class's name; VrMissileMover and VrBodyExplosion have a
  // BlastEffect instead.
  reg.Add<B>("VrBulletMover")
      .Field("BlastEffectTemplate", &B::BlastEffectTemplate)
      .Field("_name", &B::_name)
      .Field("TrailStartTime", &B::TrailStartTime)
      .Field("optimize", &B::optimize)
      .Field("travelspeed", &B::travelspeed)
      .Field("ParentObject", &B::ParentObject);

  using D = VrDestroyBullet;
  // Missileparticles has a small p, unlike MissileParticles of VrMissileMover. The compiler
  // catches a mix-up in the pointer but not in the string.
  reg.Add<D>("VrDestroyBullet")
      .Field("DestroyTime", &D::DestroyTime)
      .Field("AfterEffectTime", &D::AfterEffectTime)
      .Field("Root", &D::Root)
      .Field("Missileparticles", &D::Missileparticles)
      .Field("blasttransform", &D::blasttransform)
      .Field("counter", &D::counter);

  using O = VrOptimizeEffect;
  reg.Add<O>("VrOptimizeEffect")
      .Field("Effects", &O::Effects)
      .Field("MaxCount", &O::MaxCount)
      .Field("Trails", &O::Trails)
      .Field("Impacting", &O::Impacting)
      .Field("rester", &O::rester)
      .Field("delayEffect", &O::delayEffect)
      .Field("emitpoint", &O::emitpoint);

  using E = VrExplosionForce;
  reg.Add<E>("VrExplosionForce")
      .Field("ExplosionRadius", &E::ExplosionRadius)
      .Field("ExplosionPower", &E::ExplosionPower)
      .Field("HitImpact", &E::HitImpact)
      .Field("AIFreindly", &E::AIFreindly);

  using X = VrBodyExplosion;
  // Capitals follow no common pattern (healthImpact, MaxHealth), so new names are best copied from
  // the header.
  reg.Add<X>("VrBodyExplosion")
      .Field("body", &X::body)
      .Field("Player", &X::Player)
      .Field("healthImpact", &X::healthImpact)
      .Field("MaxHealth", &X::MaxHealth)
      .Field("BlastEffect", &X::BlastEffect)
      .Field("ExplodedObject", &X::ExplodedObject);

  reg.Add<VrDestroyObject>("VrDestroyObject")
      .Field("LifeTime", &VrDestroyObject::LifeTime)
      .Field("RotateAxis", &VrDestroyObject::RotateAxis)
      .Field("RotateSpeed", &VrDestroyObject::RotateSpeed)
      .Field("junks", &VrDestroyObject::junks)
      .Field("StopRot", &VrDestroyObject::StopRot);
  reg.Add<VrDestroyEffect>("VrDestroyEffect").Field("EffectTime", &VrDestroyEffect::EffectTime);

  // spawnpoints is in small letters here and SpawnPoints in VrGunController.
  reg.Add<VrGunAI>("VrGunAI")
      .Field("DelayTime", &VrGunAI::DelayTime)
      .Field("Counter", &VrGunAI::Counter)
      .Field("Shoot", &VrGunAI::Shoot)
      .Field("bulletTemplate", &VrGunAI::bulletTemplate)
      .Field("spawnpoints", &VrGunAI::spawnpoints)
      .Field("AI_heli", &VrGunAI::AI_heli)
      .Field("_GunParticles", &VrGunAI::_GunParticles);
  // missles and missleslist are two members, both spelled without the second i, and the class name
  // itself reads Laucher. The player's launcher calls its own list Missiles.
  reg.Add<VrMissileLaucherAI>("VrMissileLaucherAI")
      .Field("missles", &VrMissileLaucherAI::missles)
      .Field("heliAI", &VrMissileLaucherAI::heliAI)
      .Field("missleslist", &VrMissileLaucherAI::missleslist)
      .Field("currentmissleindex", &VrMissileLaucherAI::currentmissleindex)
      .Field("TargetDelay", &VrMissileLaucherAI::TargetDelay);

  // Locked is a reference to the text label here, not the boolean Locked of VrMissileLauncher that
  // decides what the label says. missilelauncher is a list despite its singular name.
  reg.Add<VrStingerCamUiController>("VrStingerCamUiController")
      .Field("missilelauncher", &VrStingerCamUiController::missilelauncher)
      .Field("CrossHair", &VrStingerCamUiController::CrossHair)
      .Field("Locked", &VrStingerCamUiController::Locked);
}

// These free functions reach only public members, so private state such as VrReloadScene::loading_
// has no entry.
void RegisterCameras(TypeRegistry& reg) {
  using T = Vr_ThirdPersonCam;
  reg.Add<T>("Vr_ThirdPersonCam")
      .Field("Target", &T::Target)
      .Field("FollowSpeed", &T::FollowSpeed)
      .Field("DistanceFromTarget", &T::DistanceFromTarget)
      .Field("HeightFromTarget", &T::HeightFromTarget)
      .Field("RotationDamping", &T::RotationDamping)
      .Field("HeightDamping", &T::HeightDamping)
      .Field("findbyname", &T::findbyname)
      .Field("Gameobjname", &T::Gameobjname);
  using F = VrHeli_FpsCamera;
  // mouseX and mouseY start with a small letter, unlike MouseX and MouseY of VrGunController;
  // mouseXclamp is a separate member.
  reg.Add<F>("VrHeli_FpsCamera")
      .Field("Target", &F::Target)
      .Field("SmoothSpeed", &F::SmoothSpeed)
      .Field("mouseXclamp", &F::mouseXclamp)
      .Field("findbyname", &F::findbyname)
      .Field("Gameobjname", &F::Gameobjname)
      .Field("mouseX", &F::mouseX)
      .Field("mouseY", &F::mouseY)
      .Field("Xorientationvelocity", &F::Xorientationvelocity)
      .Field("Yorientationvelocity", &F::Yorientationvelocity)
      .Field("vehiclerotation", &F::vehiclerotation);
  using C = VrCameraManager;
  // Other classes steer the cameras through these members: VrMissileLauncher sets Halt and reads
  // lastcamindex to restore the view, and VrReloadScene sets currentcam to 1 at game over.
  reg.Add<C>("VrCameraManager")
      .Field("_Camera", &C::_Camera)
      .Field("ChangeCamera", &C::ChangeCamera)
      .Field("currentcam", &C::currentcam)
      .Field("lastcamindex", &C::lastcamindex)
      .Field("Halt", &C::Halt);
  // deltatime is a running average that Update moves each frame. The box sizes are static
  // constants, which have no pointer to member and so cannot be listed this way.
  reg.Add<VrGameManager>("VrGameManager")
      .Field("targetframerate", &VrGameManager::targetframerate)
      .Field("i", &VrGameManager::i)
      .Field("deltatime", &VrGameManager::deltatime);
  // Start replaces Player with the result of its tag search, even when that is null. LoadDemoScene
  // can be offered as an Op without harm from repeated calls, since loading_ stays set after the
  // first.
  reg.Add<VrReloadScene>("VrReloadScene")
      .Field("Player", &VrReloadScene::Player)
      .Field("ReloadText", &VrReloadScene::ReloadText)
      .Field("cam_manager", &VrReloadScene::cam_manager)
      .Op("LoadDemoScene", &VrReloadScene::LoadDemoScene);
}

}  // namespace

// The groups share only the registry, and none uses a result of another. A new component needs its
// header included above, since a member pointer needs the full class, and a block in one group; a
// new group also needs its call here. Nothing records an earlier call, so a second one with the
// same registry runs each Add again.
void RegisterHeliTypes(TypeRegistry& reg) {
  RegisterFlight(reg);
  RegisterAi(reg);
  RegisterWeapons(reg);
  RegisterCameras(reg);
}

}  // namespace dovra
