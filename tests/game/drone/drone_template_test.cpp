// The player's drone as the levels place it (templates/drone.json): its parts are wired to each
// other, and the level's first start turns the drone and the aim camera with it, once.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "game/drone/drone_camera_controller.h"
#include "game/drone/player_health.h"
#include "game/game_types.h"
#include "game/level/levels_manager.h"

namespace dovra {
namespace {

void RunFor(Runtime& rt, double seconds, double dt = 0.02) {
  for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) rt.Frame(dt);
}

// Heading of a direction about the vertical, degrees (0 along +z, 90 along +x).
float Heading(Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

struct DroneScene {
  DroneScene() : rt(Def()) {
    GameObject* holder = rt.CreateObject("Levels_Manager");
    holder->SetActive(false);
    lm = holder->AddComponent<Levels_Manager>();
    drone = rt.Instantiate(rt.assets().Template("templates/drone.json"), Vec3(0.0f), Quat(1, 0, 0, 0),
                           &holder->transform());
    start = rt.CreateObject("DroneStart");
    start->transform().SetPosition(Vec3(0.0f, 30.0f, 0.0f));
    aimPoint = rt.CreateObject("AimPoint");
    aimPoint->transform().SetPosition(Vec3(60.0f, 30.0f, 0.0f));  // a quarter turn to the right
    lm->DronePlayer = drone;
    lm->DronePosition = {start};
    lm->TargetPosition = {aimPoint};
    holder->SetActive(true);
    aim = drone->GetComponentInChildren<DroneCameraController>();
    camera = drone->GetComponentInChildren<Camera>();
  }
  static RuntimeDef Def() {
    RuntimeDef def;
    def.registerTypes = RegisterGameTypes;
    return def;
  }
  Runtime rt;
  Levels_Manager* lm = nullptr;
  GameObject* drone = nullptr;
  GameObject* start = nullptr;
  GameObject* aimPoint = nullptr;
  DroneCameraController* aim = nullptr;
  Camera* camera = nullptr;
};

TEST(DroneTemplate, WiresTheAimToItsOwnRigAndCameraAndHasItsHealth) {
  DroneScene s;
  ASSERT_NE(s.aim, nullptr);
  ASSERT_NE(s.camera, nullptr);
  EXPECT_EQ(s.drone->tag, "Player");
  EXPECT_EQ(s.aim->cam.get(), s.camera->transform().parent() ? &s.camera->transform().parent()->gameObject() : nullptr);
  EXPECT_EQ(s.aim->MainCamera.get(), s.camera);
  EXPECT_EQ(s.aim->ZoomValue.size(), 3u);
  EXPECT_EQ(s.aim->ZoomGlowButton.size(), 3u);
  for (const auto& glow : s.aim->ZoomGlowButton) EXPECT_TRUE(glow);
  ASSERT_NE(s.drone->GetComponent<PlayerHealth>(), nullptr);
  EXPECT_TRUE(s.drone->GetComponent<PlayerHealth>()->BlastEfect);
  EXPECT_EQ(Camera::main(s.rt), s.camera);
}

TEST(DroneTemplate, TheFirstStartTurnsTheDroneAndTheAimWithItOnlyOnce) {
  DroneScene s;
  s.aim->autoRotateSpeed = 0.0f;
  RunFor(s.rt, 1.1);
  const float tilt = s.aim->currentXRotation;
  EXPECT_NEAR(Heading(s.camera->transform().forward()), 0.0f, 0.5f);

  s.lm->StartLevel();
  RunFor(s.rt, 1.5);
  EXPECT_NEAR(Heading(s.drone->transform().forward()), 90.0f, 0.5f);
  EXPECT_NEAR(Heading(s.camera->transform().forward()), 90.0f, 0.5f);  // the aim went along
  EXPECT_NEAR(s.aim->currentXRotation, tilt, 1e-3);                     // and kept its tilt

  s.aimPoint->transform().SetPosition(Vec3(-60.0f, 30.0f, 0.0f));
  s.lm->StartLevel();
  RunFor(s.rt, 1.5);
  EXPECT_NEAR(Heading(s.drone->transform().forward()), 90.0f, 0.5f);
}

}  // namespace
}  // namespace dovra
