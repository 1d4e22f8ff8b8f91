/*
 * Checks how command-line arguments become an Options value, without starting the game. The tests
 * call Parse, which adds the program name and forwards to ParseOptions. A set optional holds the
 * parsed fields; an empty one means the line was refused, with the reason left in the error
 * string. Settings that may be absent, such as seconds and renderScale, are optionals themselves,
 * so a test can tell "not given" from a number.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace dovra::app {
namespace {

// ParseOptions takes an argc/argv pair whose first entry is the program name, so one goes in
// front; args is a copy to allow that insert.
std::optional<Options> Parse(std::vector<const char*> args, std::string* err = nullptr) {
  args.insert(args.begin(), "dovra");
  return ParseOptions(static_cast<int>(args.size()), args.data(), err);
}

TEST(Options, ReadsEveryFlag) {
  const auto o = Parse({"--scene", "FreeMode1", "--mode", "2", "--level", "7", "--screenshot", "a.png", "--after", "1.5",
                        "--seconds", "4", "--prefs", "p.db", "--services", "s.json", "--size", "800x600", "--overlay", "--show-fps", "--tap", "10,20,1.5", "--fps", "30",
                        "--render-scale", "0.75", "--render-stats", "--stats-from", "26"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->scene, "FreeMode1");
  EXPECT_EQ(o->mode, 2);
  EXPECT_EQ(o->level, 7);
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_DOUBLE_EQ(o->after, 1.5);
  EXPECT_DOUBLE_EQ(o->seconds.value_or(0), 4.0);
  EXPECT_EQ(o->prefs, "p.db");
  EXPECT_EQ(o->services, "s.json");
  EXPECT_EQ(o->width, 800);
  EXPECT_EQ(o->height, 600);
  EXPECT_FALSE(o->headless);
  EXPECT_TRUE(o->overlay);
  EXPECT_TRUE(o->showFps);
  EXPECT_FLOAT_EQ(o->renderScale.value_or(0.0f), 0.75f);
  EXPECT_TRUE(o->renderStats);
  EXPECT_DOUBLE_EQ(o->statsFrom, 26.0);
  const auto automatic = Parse({"--render-scale", "auto"});
  ASSERT_TRUE(automatic);
  // The word auto is accepted as a value yet leaves renderScale empty, the same as giving no flag.
  EXPECT_FALSE(automatic->renderScale) << "auto: chosen from the frames";
  EXPECT_FALSE(Parse({})->renderScale);
  const auto headless = Parse({"--headless", "--seconds", "2"});
  ASSERT_TRUE(headless);
  EXPECT_TRUE(headless->headless);
  EXPECT_EQ(o->fps, 30);
  ASSERT_EQ(o->taps.size(), 1u);
  EXPECT_EQ(o->taps[0].x, 10);
  EXPECT_EQ(o->taps[0].y, 20);
  EXPECT_DOUBLE_EQ(o->taps[0].at, 1.5);
}

TEST(Options, HelpAsksForTheUsageWhichNamesEveryFlag) {
  for (const char* flag : {"--help", "-h"}) {
    const auto o = Parse({flag});
    ASSERT_TRUE(o) << flag;
    EXPECT_TRUE(o->help) << flag;
  }
  EXPECT_FALSE(Parse({})->help);
  const std::string usage = Usage();
  // This list is kept by hand, so a new flag is checked against the usage only once it is added
  // here.
  for (const char* flag : {"--scene", "--load", "--mode", "--level", "--screenshot", "--after", "--tap", "--seconds", "--fps",
                           "--overlay", "--show-fps", "--size", "--headless", "--prefs", "--services", "--render-scale",
                           "--render-stats", "--stats-from", "--help"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

TEST(Options, TakesEveryModeAndLevelOfTheGame) {
  // The highest values still accepted: modes run from 0 to 3, and 15 levels counted from 0 end at
  // 14.
  const auto o = Parse({"--mode", "3", "--level", "14"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->mode, 3);
  EXPECT_EQ(o->level, 14);
}

TEST(Options, DefaultsOpenTheDefaultSceneWindowedWithoutEnd) {
  const auto o = Parse({});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->scene.empty());
  // 0 is a valid mode, so -1 marks that none was given.
  EXPECT_EQ(o->mode, -1);
  EXPECT_FALSE(o->seconds);
  EXPECT_FALSE(o->headless);
  EXPECT_EQ(o->width, 1280);
  EXPECT_EQ(o->height, 720);
}

TEST(Options, RefusesBadCommandLinesNamingTheOption) {
  // Each row pairs a command line with text its error must contain. 2147483647 still fits an int,
  // so only the range check can refuse it, while the twenty-digit mode and 1e400 overflow their
  // types. Level 10000 breaks the option's own range; 15 lies inside it but past a level mode's
  // last level.
  const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
      {{"--mode"}, "--mode"},
      {{"--mode", "x"}, "--mode"},
      {{"--level", "-1"}, "--level"},
      {{"--after", "soon"}, "--after"},
      {{"--seconds", "-2"}, "--seconds"},
      {{"--size", "800"}, "--size"},
      {{"--size", "10x10"}, "--size"},
      {{"--scene"}, "--scene"},
      {{"--scene", "A", "--load", "b.json"}, "--load"},
      {{"--fullscreen"}, "--fullscreen"},
      {{"--tap", "10,20"}, "--tap"},
      {{"--fps", "0"}, "--fps"},
      {{"--tap", "10,x,1"}, "--tap"},
      {{"--mode", "2147483647"}, "--mode needs a whole number from 0 to 3"},
      {{"--mode", "4"}, "--mode"},
      {{"--mode", "99999999999999999999"}, "--mode"},
      {{"--level", "10000"}, "--level needs a whole number from 0 to 9999"},
      {{"--after", "1e400"}, "--after"},
      {{"--level", "15"}, "--level 15: a level mode has 15 levels"},
      {{"--headless", "--screenshot", "a.png"}, "--screenshot"},
      {{"--render-scale", "0.4"}, "--render-scale needs a number from 0.5 to 1.0"},
      {{"--render-scale", "1.5"}, "--render-scale"},
      {{"--render-scale", "fast"}, "--render-scale"},
      {{"--render-scale"}, "--render-scale"},
  };
  for (const auto& [args, named] : cases) {
    std::string err;
    EXPECT_FALSE(Parse(args, &err)) << named;
    EXPECT_NE(err.find(named), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace dovra::app
