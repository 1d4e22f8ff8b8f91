/*
 * Checks the AI helicopter's controller on a fixed patrol path and while roaming and chasing a
 * player. Each scene sets the controller's fields first and activates the helicopter last. The
 * tests then let simulated time run, or put the body or the player straight into the position that
 * matters and step a few frames, which avoids waiting for a long flight. Results are read from the
 * controller's public state.
 */
#include "game/heli/ai_heli_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/heli/heli_test_support.h"

namespace dovra {
namespace {

using testing::AddGround;
using testing::AiHeli;
using testing::Frames;
using testing::HeliRuntimeDef;
using testing::Seconds;

// A patrol path of `points` under a node "Path".
GameObject* AddPath(Runtime& rt, const std::vector<Vec3>& points) {
  GameObject* path = rt.CreateObject("Path");
  // Names count from 1 but indexes from 0, so nodes[0] is "Node1".
  for (size_t i = 0; i < points.size(); ++i)
    rt.CreateObject("Node" + std::to_string(i + 1), &path->transform())->transform().SetLocalPosition(points[i]);
  return path;
}

struct PatrolScene {
  Runtime rt{HeliRuntimeDef()};
  GameObject* path = nullptr;
  AiHeli* heli = nullptr;
  // Declared after rt, so the helicopter is destroyed before the runtime it was built in.
  std::unique_ptr<AiHeli> owned;

  PatrolScene(WrapMode wrap, float distanceapart, StopMode stop = StopMode::slow) {
    AddGround(rt);
    // All nodes are 40 high, under the ceiling of 50 set below.
    path = AddPath(rt, {{0, 40, 60}, {60, 40, 60}, {60, 40, 0}});
    owned = std::make_unique<AiHeli>(rt, "AiHeli", Vec3(0.0f, 1.6f, 0.0f), 9, false);
    heli = owned.get();
    auto& c = *heli->ctrl;
    c.followpathtype = FollowPathType::SpecifiedPath;
    c.wrapmode = wrap;
    c.stopmode = stop;
    c.path = path;
    c.MaxHeight = 50.0f;
    c.UseWheels = true;
    c.distanceapart = distanceapart;
    heli->root->SetActive(true);
  }
  Vr_AI_Heli_Controller& c() { return *heli->ctrl; }
  // Puts the helicopter at a node, as if it had flown there.
  void ArriveAt(int node) {
    // The controller collects nodes once it runs, so a frame must pass before the first call. The
    // offset of 1 lies well inside the arrival radius of 10 that the callers use.
    heli->root->transform().SetPosition(c().nodes[static_cast<size_t>(node)]->transform().position() + Vec3(1, 0, 0));
    Frames(rt, 1);
  }
};

TEST(AiHeli, PatrolCollectsTheActiveNodesOfItsPathInOrder) {
  PatrolScene s(WrapMode::Continuos, 10.0f);
  Frames(s.rt, 1);
  ASSERT_EQ(s.c().nodes.size(), 3u);
  EXPECT_EQ(s.c().nodes[0]->name, "Node1");
  EXPECT_EQ(s.c().nodes[2]->name, "Node3");
  EXPECT_FLOAT_EQ(s.c().TopSpeed, s.c().MaxSpeed);
}

TEST(AiHeli, ContinuousPathLoopsBackToTheFirstNode) {
  PatrolScene s(WrapMode::Continuos, 10.0f);
  Frames(s.rt, 1);
  s.ArriveAt(0);
  EXPECT_EQ(s.c().currentnode, 1);
  s.ArriveAt(1);
  EXPECT_EQ(s.c().currentnode, 2);
  s.ArriveAt(2);
  EXPECT_EQ(s.c().currentnode, 0);
  EXPECT_FALSE(s.c().Stop);
}

TEST(AiHeli, OneShotPathStopsAtItsLastNodeAndLandsWithTheEngineOff) {
  PatrolScene s(WrapMode::Once, 10.0f);
  Frames(s.rt, 1);
  s.ArriveAt(0);
  s.ArriveAt(1);
  s.ArriveAt(2);
  // The index stays on the last node instead of wrapping to 0.
  EXPECT_EQ(s.c().currentnode, 2);
  EXPECT_TRUE(s.c().Stop);
  // Leaves time to come down from 40 and shut the engine off. The body started at 1.6 on the
  // ground, so a height below 2 means it has landed.
  Seconds(s.rt, 60.0);
  EXPECT_TRUE(s.c().IsGrounded);
  EXPECT_FALSE(s.c().Iginition);
  EXPECT_LT(s.heli->root->transform().position().y, 2.0f);
}

TEST(AiHeli, ZeroArrivalRadiusNeverAdvances) {
  PatrolScene s(WrapMode::Continuos, 0.0f);
  Frames(s.rt, 1);
  // Even a body placed exactly on the node does not count as arrived when the radius is 0.
  s.heli->root->transform().SetPosition(s.c().nodes[0]->transform().position());
  Frames(s.rt, 1);
  Seconds(s.rt, 5.0);
  EXPECT_EQ(s.c().currentnode, 0);
}

TEST(AiHeli, PatrolClimbsToHalfItsCeilingAndHeadsForTheNode) {
  PatrolScene s(WrapMode::Continuos, 10.0f);
  Seconds(s.rt, 8.0);
  EXPECT_TRUE(s.c().EnableRotation);
  EXPECT_GT(s.c().HeightAboveGround, s.c().MaxHeight * 0.5f);
  // The height aimed for is 25, half the ceiling of 50, and not the 40 of the nodes.
  EXPECT_FLOAT_EQ(s.c().SmoothTargetHeight, s.c().MaxHeight * 0.5f);
  EXPECT_LT(s.c().myang, 60.0f);  // turning toward Node1
}

TEST(AiHeli, StopModesCapTheSpeedAtOnceOrNot) {
  for (StopMode mode : {StopMode::Immidate, StopMode::slow}) {
    // A new scene for each mode, so no stop or speed carries over.
    PatrolScene s(WrapMode::Once, 10.0f, mode);
    Seconds(s.rt, 6.0);
    s.ArriveAt(0);
    s.ArriveAt(1);
    // ArriveAt changes only the position, so the helicopter reaches the last node still carrying
    // this speed.
    s.heli->rb->SetVelocity(Vec3(30.0f, 0.0f, 0.0f));
    s.ArriveAt(2);
    ASSERT_TRUE(s.c().Stop);
    Frames(s.rt, 1);
    // Height changes may go on during a stop, so only x and z count.
    const float horizontal = glm::length(Vec2(s.heli->rb->velocity().x, s.heli->rb->velocity().z));
    if (mode == StopMode::Immidate)
      EXPECT_LT(horizontal * Vr_Heli_Controller::kSpeedFactor, 0.5f + 1.0f) << "capped at 0.5 speed units";
    else
      EXPECT_GT(horizontal, 5.0f) << "slow keeps the cap at MaxSpeed";
  }
}

// A helicopter that roams toward roamPoint until a player comes into range. Half its ceiling of 60
// is 30, and the tests choose the player's height on either side of that.
struct ChaseScene {
  Runtime rt{HeliRuntimeDef()};
  std::unique_ptr<AiHeli> heli;
  GameObject* player = nullptr;
  GameObject* roamPoint = nullptr;

  explicit ChaseScene(Vec3 playerAt) {
    AddGround(rt);
    player = rt.CreateObject("Player");
    // Nothing hands the player to the controller; it is tagged and in the scene before the
    // helicopter is activated.
    player->tag = "Player";
    player->transform().SetLocalPosition(playerAt);
    GameObject* area = rt.CreateObject("RoamArea");
    auto* pc = area->AddComponent<VrAIPathController>();
    roamPoint = rt.CreateObject("RoamPoint", &area->transform());
    roamPoint->transform().SetLocalPosition(Vec3(0, 60, 200));
    pc->SpawnNode = roamPoint;
    pc->SpawnDist = 100.0f;
    heli = std::make_unique<AiHeli>(rt, "Hunter", Vec3(0.0f, 1.6f, 0.0f), 9, false);
    auto& c = *heli->ctrl;
    c.followpathtype = FollowPathType::RandomUnitSPhere;
    c.TargetNode = roamPoint;
    c.Iginition = true;
    c.UseWheels = true;
    c.MaxHeight = 60.0f;
    // Distances for noticing the player and for attacking: a player at z = 60 is within both, one
    // at z = 1000 within neither.
    c.TargetDistance = 300.0f;
    c.AttackDistance = 100.0f;
    heli->root->SetActive(true);
  }
  Vr_AI_Heli_Controller& c() { return *heli->ctrl; }
};

TEST(AiHeli, RoamingTargetGetsTheCeilingOfItsHelicopter) {
  ChaseScene s(Vec3(0, 10, 1000));
  Frames(s.rt, 1);
  EXPECT_FLOAT_EQ(s.rt.Find("RoamArea")->GetComponent<VrAIPathController>()->MaxAttainedHeight, 60.0f);
  // The roaming target is remembered here, and TargetNode returns to it when a chase ends.
  EXPECT_EQ(s.c().BackTargetNode.get(), s.roamPoint);
}

TEST(AiHeli, ChasesAPlayerInRangeAboveHalfItsCeilingAndFiresWhenFacingIt) {
  ChaseScene s(Vec3(0, 45, 60));
  Seconds(s.rt, 10.0);
  EXPECT_TRUE(s.c().EnemyDetected);
  EXPECT_EQ(s.c().TargetNode.get(), s.player);
  EXPECT_TRUE(s.c().OpenFire);
  EXPECT_LT(s.c().checksharpang, 50.0f);
  // The player leaves the detection range: the chase and the firing end.
  s.player->transform().SetPosition(Vec3(0, 45, 2000));
  Frames(s.rt, 2);
  EXPECT_FALSE(s.c().EnemyDetected);
  EXPECT_FALSE(s.c().OpenFire);
  EXPECT_EQ(s.c().TargetNode.get(), s.roamPoint);
}

TEST(AiHeli, APlayerBelowHalfTheCeilingIsNeverDetected) {
  ChaseScene s(Vec3(0, 25, 60));
  // Checked on each frame, because a detection that lasted a single step would not show at the
  // end.
  for (int i = 0; i < 500; ++i) {
    Frames(s.rt, 1);
    ASSERT_FALSE(s.c().EnemyDetected) << "frame " << i;
    ASSERT_FALSE(s.c().OpenFire);
  }
  EXPECT_TRUE(s.c().EnableRotation);
}

TEST(AiHeli, APlayerHalfAMetreAboveItsHeightGivesNoFiringDecision) {
  ChaseScene s(Vec3(0, 45, 60));
  Seconds(s.rt, 10.0);
  ASSERT_TRUE(s.c().EnemyDetected);
  // Put the player exactly HeightAboveGround + 0.5 high at the next step's bookkeeping.
  Vec3 p = s.player->transform().position();
  // With the player at 45 this stores 44.5, and the body is then placed 44.5 above GroundLevel, so
  // the stored and the actual height agree.
  s.c().HeightAboveGround = p.y - 0.5f;
  // Forced on, so the false expected below has to come from the step itself.
  s.c().OpenFire = true;
  s.heli->root->transform().SetPosition(Vec3(s.heli->root->transform().position().x, p.y - 0.5f + s.c().GroundLevel,
                                             s.heli->root->transform().position().z));
  // At rest, so the step does not carry the body far from the chosen height.
  s.heli->rb->SetVelocity(Vec3(0.0f));
  // The bookkeeping reads the height of the previous step, which is now exactly that.
  Frames(s.rt, 1);
  EXPECT_FALSE(s.c().OpenFire);
}

}  // namespace
}  // namespace dovra
