/*
 * Drives the aiming panel of the drone with pointer events and zoom presses. Drags change the
 * stored tilt and heading at once, and the rig then eases toward them frame by frame in game time.
 * Zooming picks a step, moves the highlight, plays a cue and eases the field of view of both
 * cameras. The tests therefore check the stored values right after an event, and the rig and
 * cameras only after some frames.
 */
#include "game/drone/drone_camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/menu/sound_manager.h"

namespace dovra {
namespace {

// Rounds to the nearest frame, so that error in the division can't cost one.
void RunFor(Runtime& rt, double seconds, double dt = 0.02) {
  for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) rt.Frame(dt);
}

// The event's delta is left unset: the component works out movement from the last position it
// stored.
PointerEventData At(int id, float x, float y) {
  PointerEventData e;
  e.pointerId = id;
  e.position = Vec2(x, y);
  return e;
}

// A drone rig with the main camera under it, a second (interface) camera, the aim component
// with three zoom steps and their highlights, and a sound manager with the zoom cue.
struct AimScene {
  // The drag tests count from this tilt of 50 and heading of 30.
  explicit AimScene(Vec3 rigEuler = Vec3(50.0f, 30.0f, 0.0f)) : rt(Def()) {
    zoomSound = rt.CreateObject("ZoomSound")->AddComponent<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "zoom";
    clip->length = 0.3;
    zoomSound->clip = clip;
    rt.CreateObject("Sound")->AddComponent<SoundManager>()->ZoomBtn = zoomSound;

    rig = rt.CreateObject("Rig");
    rig->transform().SetLocalEulerAngles(rigEuler);
    main = rt.CreateObject("MainCamera", &rig->transform())->AddComponent<Camera>();
    ui = rt.CreateObject("UICamera")->AddComponent<Camera>();
    GameObject* panel = rt.CreateObject("TouchPanel");
    // The panel stays inactive until its fields are set, since enabling reads the rig's angles and
    // would otherwise find no rig.
    panel->SetActive(false);
    aim = panel->AddComponent<DroneCameraController>();
    aim->cam = rig;
    aim->MainCamera = main;
    aim->UICameraRender = ui;
    // Drift is off so that the heading changes only by drags, except in the test that turns it on.
    aim->autoRotateSpeed = 0.0f;
    aim->ZoomValue = {60.0f, 40.0f, 25.0f};
    for (int i = 0; i < 3; ++i) {
      glow[i] = rt.CreateObject("Glow" + std::to_string(i));
      glow[i]->SetActive(i == 0);
      aim->ZoomGlowButton.push_back(glow[i]);
    }
    panel->SetActive(true);
    rt.Frame(0.02);
  }
  static RuntimeDef Def() {
    RuntimeDef def;
    def.registerTypes = RegisterGameTypes;
    return def;
  }

  Runtime rt;
  AudioSource* zoomSound = nullptr;
  GameObject* rig = nullptr;
  Camera* main = nullptr;
  Camera* ui = nullptr;
  DroneCameraController* aim = nullptr;
  GameObject* glow[3] = {};
};

TEST(DroneCameraController, EnablingReadsTheRigAndSetsTheTurnRate) {
  AimScene s;
  EXPECT_FLOAT_EQ(s.aim->rotationSpeed, 0.14f);
  EXPECT_NEAR(s.aim->currentXRotation, 50.0f, 1e-3);
  EXPECT_NEAR(s.aim->currentYRotation, 30.0f, 1e-3);

  // A rig tilted up (an angle read as 350) counts as -10 and is clamped into the limits.
  AimScene up(Vec3(-10.0f, 0.0f, 0.0f));
  // 20 is the smallest tilt allowed, so -10 is raised to it. Read as 350, it would have ended at
  // 100 instead.
  EXPECT_NEAR(up.aim->currentXRotation, 20.0f, 1e-3);
  AimScene low(Vec3(120.0f, 0.0f, 0.0f));
  // A pitch beyond 90 degrees can be read back from a rotation as other, equivalent angles, so
  // only the upper limit is checked.
  EXPECT_LE(low.aim->currentXRotation, 100.0f);

  // Re-enabling takes the turn rate back to 0.14 and the aim from the rig again.
  s.aim->rotationSpeed = 1.0f;
  s.aim->gameObject().SetActive(false);
  s.rig->transform().SetLocalEulerAngles(Vec3(70.0f, 10.0f, 0.0f));
  s.aim->gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(s.aim->rotationSpeed, 0.14f);
  EXPECT_NEAR(s.aim->currentXRotation, 70.0f, 1e-3);
  EXPECT_NEAR(s.aim->currentYRotation, 10.0f, 1e-3);
}

TEST(DroneCameraController, DragTurnsByPixelsTimesTheRateInsideTheTiltLimits) {
  // Screen y grows upward, so a finger moving down lowers y and raises the tilt. 100 px x 0.14
  // gives 14 degrees. 1000 px would give 140, which takes the tilt past its limits of 20 and 100,
  // while -3000 px turns the unlimited heading by -420, from 30 to -390.
  struct Case {
    Vec2 move;  // pixels, from (600, 300)
    float tilt, heading;
  };
  // Start: tilt 50, heading 30, 0.14 degrees per pixel.
  const Case cases[] = {
      {{0, -100}, 64.0f, 30.0f},     // finger down 100 px: tilt + 14
      {{0, 100}, 36.0f, 30.0f},      // finger up 100 px: tilt - 14
      {{0, -1000}, 100.0f, 30.0f},   // clamped at the lower limit of the view
      {{0, 1000}, 20.0f, 30.0f},     // clamped at the upper one
      {{100, 0}, 50.0f, 44.0f},      // right 100 px: heading + 14
      {{-3000, 0}, 50.0f, -390.0f},  // the heading has no limit
  };
  for (const Case& c : cases) {
    AimScene s;
    s.aim->OnPointerDown(At(1, 600, 300));
    // The move is split in two to show that each drag counts from the previous one. If the second
    // counted from the press, a 100 px move would add up to 150 px, or 21 degrees.
    s.aim->OnDrag(At(1, 600 + c.move.x / 2, 300 + c.move.y / 2));
    s.aim->OnDrag(At(1, 600 + c.move.x, 300 + c.move.y));
    EXPECT_NEAR(s.aim->currentXRotation, c.tilt, 1e-3) << c.move.x << "," << c.move.y;
    EXPECT_NEAR(s.aim->currentYRotation, c.heading, 1e-3) << c.move.x << "," << c.move.y;
    EXPECT_NEAR(s.aim->lastPointerPosition.y, 300 + c.move.y, 1e-3);
  }
}

TEST(DroneCameraController, TheTiltNeverLeavesItsLimitsAndComesBackFromThem) {
  AimScene s;
  s.aim->OnPointerDown(At(0, 600, 300));
  // 5300 px would add 742 degrees without the limit.
  s.aim->OnDrag(At(0, 600, -5000));
  EXPECT_NEAR(s.aim->currentXRotation, 100.0f, 1e-3);
  // The stored tilt itself is clamped, so the way back begins at once: 100 - 14 = 86. An unclamped
  // sum would leave the view stuck at the limit.
  s.aim->OnDrag(At(0, 600, -4900));  // 100 px back up from the limit
  EXPECT_NEAR(s.aim->currentXRotation, 86.0f, 1e-3);
}

TEST(DroneCameraController, ASecondFingerIsIgnoredAndLiftingItKeepsTheAim) {
  AimScene s;
  s.aim->OnPointerDown(At(3, 600, 300));
  s.aim->OnPointerDown(At(4, 100, 100));
  EXPECT_EQ(s.aim->activePointerId, 3);
  // If accepted, these 100 px would have tilted the aim by 14 degrees.
  s.aim->OnDrag(At(4, 100, 0));  // not the aiming finger
  EXPECT_NEAR(s.aim->currentXRotation, 50.0f, 1e-3);
  s.aim->OnPointerUp(At(4, 100, 0));
  EXPECT_TRUE(s.aim->isDragging);
  EXPECT_EQ(s.aim->activePointerId, 3);
  // Measured from y = 300, where this finger was last seen; the other finger must not have
  // overwritten that position.
  s.aim->OnDrag(At(3, 600, 200));
  EXPECT_NEAR(s.aim->currentXRotation, 64.0f, 1e-3);
  s.aim->OnPointerUp(At(3, 600, 200));
  EXPECT_FALSE(s.aim->isDragging);
  EXPECT_EQ(s.aim->activePointerId, -1);
}

TEST(DroneCameraController, TheRigEasesTowardTheAimAndStandsStillWhilePaused) {
  AimScene s;
  s.aim->OnPointerDown(At(0, 600, 300));
  s.aim->OnDrag(At(0, 700, 300));  // heading 30 -> 44
  const Quat target = EulerToQuat(Vec3(50.0f, 44.0f, 0.0f));
  const float before = AngleBetween(s.rig->transform().localRotation(), target);
  s.rt.Frame(0.02);  // eases by 10 x 0.02 = 0.2 of the way
  EXPECT_NEAR(AngleBetween(s.rig->transform().localRotation(), target), before * 0.8f, 0.05f);
  // With scaled time at zero the easing step is zero too, but the target is kept and the rig
  // carries on once time runs again.
  s.rt.time().timeScale = 0.0f;
  const Quat held = s.rig->transform().localRotation();
  RunFor(s.rt, 0.5);
  EXPECT_LT(AngleBetween(s.rig->transform().localRotation(), held), 1e-3f);
  s.rt.time().timeScale = 1.0f;
  // Each frame leaves 0.8 of the remaining angle, so after 100 frames practically nothing is left.
  RunFor(s.rt, 2.0);
  EXPECT_LT(AngleBetween(s.rig->transform().localRotation(), target), 0.01f);
}

TEST(DroneCameraController, DriftsAboutTheVerticalInGameTime) {
  AimScene s;
  s.aim->autoRotateSpeed = 2.0f;
  // 2 degrees per second for one second takes the heading from 30 to 32. The paused second below
  // adds nothing.
  RunFor(s.rt, 1.0);
  EXPECT_NEAR(s.aim->currentYRotation, 32.0f, 1e-2);
  s.rt.time().timeScale = 0.0f;
  RunFor(s.rt, 1.0);
  EXPECT_NEAR(s.aim->currentYRotation, 32.0f, 1e-2);
}

TEST(DroneCameraController, ThreeZoomPressesReturnToStepZero) {
  AimScene s;
  const int steps[] = {1, 2, 0};
  for (int expected : steps) {
    s.aim->CameraZoomButton();
    EXPECT_EQ(s.aim->Counter, expected);
    EXPECT_EQ(s.aim->Pre, expected);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.glow[i]->activeSelf(), i == expected) << "step " << expected;
    // A zoom takes 0.5 s, so 0.6 s lets it finish before the next press.
    RunFor(s.rt, 0.6);
    EXPECT_NEAR(s.main->fieldOfView, s.aim->ZoomValue[size_t(expected)], 1e-3);
  }
}

TEST(DroneCameraController, TwoQuickZoomPressesEndOnTheSecondStepOnBothCameras) {
  AimScene s;
  s.aim->CameraZoomButton();
  RunFor(s.rt, 0.2);
  EXPECT_LT(s.main->fieldOfView, 60.0f);
  EXPECT_GT(s.main->fieldOfView, 40.0f);
  // The second press comes during the first zoom and must replace it. If both kept running, they
  // would compete for the same field of view.
  s.aim->CameraZoomButton();
  RunFor(s.rt, 0.3);  // the first zoom would have ended here, on 40
  EXPECT_GT(s.main->fieldOfView, 25.0f);
  // 0.6 s after the second press its zoom is over, and both cameras must rest on 25.
  RunFor(s.rt, 0.3);
  EXPECT_NEAR(s.main->fieldOfView, 25.0f, 1e-3);
  EXPECT_NEAR(s.ui->fieldOfView, 25.0f, 1e-3);
}

TEST(DroneCameraController, TheZoomEasesOutAndPlaysTheZoomCue) {
  AimScene s;
  s.main->fieldOfView = 60.0f;
  // The history is compared with its earlier size, so exactly one new sound must come from this
  // zoom.
  const size_t before = s.rt.Get<AudioSystem>().history().size();
  s.aim->StartGameZoomCamera(2);
  EXPECT_EQ(s.rt.Get<AudioSystem>().history().size(), before + 1);
  EXPECT_TRUE(s.zoomSound->isPlaying());
  // At 0.24 of 0.5 s the eased share is 1 - 0.52 x 0.52, about 0.73, which gives about 34.5. A
  // linear zoom would still be at 43.2, above the halfway value of 42.5.
  RunFor(s.rt, 0.24);  // out-quad: past the halfway value before half the time
  EXPECT_LT(s.main->fieldOfView, (60.0f + 25.0f) / 2.0f);
  RunFor(s.rt, 0.3);
  EXPECT_NEAR(s.main->fieldOfView, 25.0f, 1e-3);
}

TEST(DroneCameraController, WithoutAMainCameraSetItZoomsTheScenesMainCamera) {
  Runtime rt(AimScene::Def());
  GameObject* camObj = rt.CreateObject("Main");
  // The tag is how the component finds this camera. The scene has no rig, second camera,
  // highlights or sound manager, so zooming must also work without them.
  camObj->tag = "MainCamera";
  Camera* cam = camObj->AddComponent<Camera>();
  GameObject* panel = rt.CreateObject("TouchPanel");
  panel->SetActive(false);
  auto* aim = panel->AddComponent<DroneCameraController>();
  aim->ZoomValue = {50.0f, 30.0f, 20.0f};
  panel->SetActive(true);
  // No frame has run yet, so the camera must have been found while the panel was being enabled.
  EXPECT_EQ(aim->MainCamera.get(), cam);
  aim->StartGameZoomCamera(0);
  RunFor(rt, 0.6);
  EXPECT_NEAR(cam->fieldOfView, 50.0f, 1e-3);
}

}  // namespace
}  // namespace dovra
