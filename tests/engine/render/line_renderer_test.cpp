/*
 * Checks the point list of a line renderer and its conversion to world space. Writing outside the
 * list logs an error and leaves the points as they were, and the list must be resized first to
 * make room for another index.
 */
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

TEST(LineRenderer, SetPositionOutsideTheListIsAnErrorThatChangesNothing) {
  Runtime rt;
  std::vector<std::string> errors;
  rt.log().SetConsoleEnabled(false);
  rt.log().AddSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Error) errors.push_back(line);
  });
  auto* line = rt.CreateObject("Shot")->AddComponent<LineRenderer>();
  // A new line starts with two points, so 1 is the last valid index and both 2 and -1 fall
  // outside.
  ASSERT_EQ(line->positionCount(), 2);
  line->SetPosition(1, {0, 0, 50});
  line->SetPosition(2, {9, 9, 9});
  line->SetPosition(-1, {9, 9, 9});
  EXPECT_EQ(line->positions, (std::vector<Vec3>{{0, 0, 0}, {0, 0, 50}}));
  EXPECT_EQ(errors.size(), 2u);
  line->SetPositionCount(3);
  line->SetPosition(2, {1, 1, 1});
  EXPECT_EQ(line->GetPosition(2), Vec3(1, 1, 1));
  // A negative count is treated as zero and empties the list.
  line->SetPositionCount(-4);
  EXPECT_EQ(line->positionCount(), 0);
}

TEST(LineRenderer, LocalPointsFollowTheObject) {
  Runtime rt;
  auto roots = rt.InstantiateDefs(Json::parse(R"([{"name": "Beam", "position": [0, 1, 0], "rotation": [0, 90, 0],
    "components": [{"type": "LineRenderer", "fields": {"positions": [[0, 0, 0], [0, 0, 4]], "useWorldSpace": false,
                    "startWidth": 0.5, "endWidth": 0.25, "color": [0, 1, 0, 1]}}]}])"),
                                  "fixture");
  auto* line = roots[0]->GetComponent<LineRenderer>();
  ASSERT_NE(line, nullptr);
  const auto w = line->WorldPositions();
  ASSERT_EQ(w.size(), 2u);
  // Yaw 90 turns the local +z axis to +x, so (0, 0, 4) becomes (4, 0, 0), and the object's height
  // of 1 is added.
  EXPECT_NEAR(glm::distance(w[1], Vec3(4, 1, 0)), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(line->endWidth, 0.25f);
}

}  // namespace
}  // namespace dovra
