/*
 * Checks how RemoteLevelConfig turns two JSON texts, one for level modes and one for free-mode
 * maps, into ammunition counts that are looked up by index. Most tests set the texts and call
 * LoadConfig directly, and the later ones let the component's own delayed load run. Faults fall
 * into two groups: a text that is unreadable as a whole fails the load with an error, while a bad
 * entry is rejected alone with a warning and the rest loads. Lookups that find nothing return
 * null.
 */
#include "game/services/remote_level_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/services/cloud_initializer.h"
#include "sdk/service_hub.h"

namespace dovra {
namespace {

RuntimeDef GameDef() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

class RemoteLevelConfigTest : public ::testing::Test {
 protected:
  RemoteLevelConfigTest() : rt(GameDef()) {
    rt.log().SetConsoleEnabled(false);
    rt.log().AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors.push_back(line);
    });
    // Tests that call Load never step a frame first, so the delayed load does not interfere with
    // the texts they set.
    config = rt.CreateObject("Config")->AddComponent<RemoteLevelConfig>();
  }
  // Parses the two texts as the delayed load does.
  bool Load(const std::string& levels, const std::string& free) {
    config->LevelConfigJson = levels;
    config->FreeModeConfigJson = free;
    return config->LoadConfig();
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) rt.Frame(1.0 / 60.0);
  }

  Runtime rt;
  RemoteLevelConfig* config = nullptr;
  std::vector<std::string> errors;
};

// Bombs and rockets are fixed, so the bullet count tells which level a lookup returned.
std::string Level(int bullets) {
  return R"({"bullets":)" + std::to_string(bullets) + R"(,"bombs":2,"rockets":3})";
}
// The modeId is 9 while the map sits at position 0, so a lookup by id instead of position would
// fail.
const std::string kFree = "[" + std::string(R"({"modeId":9,"levels":[)") + Level(300) + "]}]";

// Mode 1 is listed twice, with 10 and then 30 bullets, and the first must win. Mode 0 is listed
// second, so its id differs from its position.
TEST_F(RemoteLevelConfigTest, LookupsFindTheFirstModeWithTheIdInAnyOrder) {
  ASSERT_TRUE(Load(R"({"modes":[{"modeId":1,"levels":[)" + Level(10) + R"(]},{"modeId":0,"levels":[)" + Level(20) + "," +
                       Level(21) + R"(]},{"modeId":1,"levels":[)" + Level(30) + "]}]}",
                   kFree));
  ASSERT_NE(config->GetLevelData(0, 1), nullptr);
  EXPECT_EQ(config->GetLevelData(0, 1)->bullets, 21);
  EXPECT_EQ(config->GetLevelData(1, 0)->bullets, 10);
  EXPECT_EQ((*config->GetLevelData(0, 0)), (LevelData{20, 2, 3}));
  EXPECT_EQ(config->GetFreeModeLevelData(0)->bullets, 300) << "modeId of a free-mode entry is not consulted";
  EXPECT_TRUE(errors.empty());
}

TEST_F(RemoteLevelConfigTest, MissingEntriesAnswerNothingWithTheirError) {
  std::string five;
  // Five levels have indices 0 to 4, which makes 5 the first index past the end.
  for (int i = 0; i < 5; ++i) five += (i ? "," : "") + Level(i);
  ASSERT_TRUE(Load(R"({"modes":[{"modeId":0,"levels":[)" + five + "]}]}",
                   "[" + std::string(R"({"modeId":0,"levels":[]})") + "]"));
  struct Case { const LevelData* got; const char* error; };
  // The lookups run while this list is built. Braced initializers are evaluated left to right, so
  // errors[i] belongs to cases[i]; reordering the entries keeps that pairing.
  const std::vector<Case> cases = {
      {config->GetLevelData(0, 5), "Level Not Found : 5"},
      {config->GetLevelData(0, -1), "Level Not Found : -1"},
      {config->GetLevelData(2, 0), "Mode Not Found : 2"},
      {config->GetFreeModeLevelData(1), "Free Mode Not Found : 1"},
      {config->GetFreeModeLevelData(0), "Free Mode Levels Missing"},
  };
  ASSERT_EQ(errors.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].got, nullptr);
    EXPECT_EQ(errors[i], cases[i].error);
  }
}

// A missing count reads as 0, here the rockets. A free-mode entry without levels does not fail the
// load; the error comes only when it is looked up.
TEST_F(RemoteLevelConfigTest, AbsentMembersReadAsNothing) {
  ASSERT_TRUE(Load(R"({"modes":[{"modeId":0,"levels":[{"bullets":5,"bombs":1}]}]})", R"([{"modeId":0}])"));
  ASSERT_NE(config->GetLevelData(0, 0), nullptr);
  EXPECT_EQ((*config->GetLevelData(0, 0)), (LevelData{5, 1, 0}));
  EXPECT_EQ(config->GetFreeModeLevelData(0), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Free Mode Levels Missing");
}

TEST_F(RemoteLevelConfigTest, ABadFreeModeTextLeavesTheConfigurationNotLoaded) {
  EXPECT_FALSE(Load(R"({"modes":[{"modeId":0,"levels":[)" + Level(1) + "]}]}", "{not json"));
  EXPECT_FALSE(config->isLoaded);
  // gameConfig alone is therefore no sign of a finished load; lookups answer null until isLoaded
  // is set.
  EXPECT_TRUE(config->gameConfig.has_value()) << "the level-mode part parsed before the failure stays";
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].rfind("Dovra :JSON Parse Error : ", 0), 0u) << errors[0];
  EXPECT_EQ(config->GetLevelData(0, 0), nullptr);
  EXPECT_EQ(errors.back(), "Config Not Loaded Yet");
}

TEST_F(RemoteLevelConfigTest, ATextThatCannotBeReadAsAWholeIsRefusedWithItsPlace) {
  // In turn: modes is an object instead of an array, the root is an array instead of an object,
  // and the text ends early.
  const std::vector<std::string> bad = {
      R"({"modes":{"modeId":0}})",
      R"([{"modeId":0,"levels":[]}])",
      R"({"modes":[)",
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    errors.clear();
    EXPECT_FALSE(Load(text, kFree));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Carrier_Modes_Ammo_Control"), std::string::npos) << errors[0];
  }
}

TEST_F(RemoteLevelConfigTest, HostileTextsEndInTheReadersOwnReport) {
  // 60000 unclosed brackets: the reader has to stop at its depth limit, and the reason given must
  // be the nesting, not the missing end.
  const std::string deep = R"({"modes":[)" + std::string(60000, '[');
  const std::pair<std::string, const char*> cases[] = {
      {R"({"modes":[{"modeId":0,"levels":[{"bullets":1e400}]}]})", "number overflow"},
      {deep, "nests deeper than"},
  };
  for (const auto& [text, reason] : cases) {
    // Cut to 80 characters, since the deep text would flood the failure output.
    SCOPED_TRACE(text.substr(0, 80));
    errors.clear();
    EXPECT_FALSE(Load(text, kFree));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Dovra :JSON Parse Error : Carrier_Modes_Ammo_Control", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(reason), std::string::npos) << errors[0];
    EXPECT_LT(errors[0].size(), 400u) << "the excerpt is cut, not the whole value";
  }
}

struct RejectCase {
  const char* mode0Level1;  // the second level of mode 0
  const char* place;        // what the warning names
};

// Each bad level stands between good ones with 10 and 30 bullets. It must leave a gap at index 1,
// because closing the gap would move the 30 to index 1 and give a level the wrong ammunition. The
// value 4294967298 is 2^32 + 2, which would pass as 2 if it were cut to 32 bits before the range
// check.
TEST_F(RemoteLevelConfigTest, ABadEntryIsRejectedAloneWithAWarningNamingIt) {
  const RejectCase cases[] = {
      {R"({"bullets":-4,"bombs":1,"rockets":1})", "Carrier_Modes_Ammo_Control.modes[0].levels[1].bullets"},
      {R"({"bullets":"many","bombs":1,"rockets":1})", "Carrier_Modes_Ammo_Control.modes[0].levels[1].bullets"},
      {R"({"bullets":5,"bombs":1,"rockets":-1})", "Carrier_Modes_Ammo_Control.modes[0].levels[1].rockets"},
      {R"([1,2,3])", "Carrier_Modes_Ammo_Control.modes[0].levels[1]"},
      {R"({"bullets":4294967298,"bombs":1,"rockets":1})", "Carrier_Modes_Ammo_Control.modes[0].levels[1].bullets"},
      {R"({"bullets":[[[[]]]],"bombs":1,"rockets":1})", "Carrier_Modes_Ammo_Control.modes[0].levels[1].bullets"},
  };
  std::vector<std::string> warnings;
  rt.log().AddSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warning) warnings.push_back(line);
  });
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.mode0Level1);
    errors.clear();
    warnings.clear();
    const std::string text = std::string(R"({"modes":[{"modeId":0,"levels":[)") + Level(10) + "," + c.mode0Level1 + "," +
                             Level(30) + R"(]},{"modeId":1,"levels":[)" + Level(40) + "]}]}";
    ASSERT_TRUE(Load(text, kFree));
    EXPECT_TRUE(config->isLoaded);
    // A fatal check, because warnings[0] is read next.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(c.place), std::string::npos) << warnings[0];
    // The rest is kept, each level at its own index.
    ASSERT_NE(config->GetLevelData(0, 0), nullptr);
    EXPECT_EQ(config->GetLevelData(0, 0)->bullets, 10);
    ASSERT_NE(config->GetLevelData(0, 2), nullptr);
    EXPECT_EQ(config->GetLevelData(0, 2)->bullets, 30);
    ASSERT_NE(config->GetLevelData(1, 0), nullptr);
    EXPECT_EQ(config->GetLevelData(1, 0)->bullets, 40);
    ASSERT_NE(config->GetFreeModeLevelData(0), nullptr);
    // The rejected level answers nothing: its weapons keep their scene values. That is said
    // once, however often the weapons ask.
    EXPECT_EQ(config->GetLevelData(0, 1), nullptr);
    EXPECT_EQ(config->GetLevelData(0, 1), nullptr);
    // One warning came from the load and one from the first lookup; the second lookup added none.
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(errors, std::vector<std::string>{});
  }
}

// Modes are found by id, so a bad one can be dropped without affecting the others. Free maps are
// found by position, so map 0 stays as an entry with no usable level and map 1 keeps its index.
TEST_F(RemoteLevelConfigTest, ABadModeEntryIsLeftOutAndABadFreeMapKeepsItsPlace) {
  std::vector<std::string> warnings;
  rt.log().AddSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warning) warnings.push_back(line);
  });
  const std::string levels = std::string(R"({"modes":[{"modeId":"zero","levels":[]},{"modeId":0,"levels":[)") +
                             Level(10) + R"(]},{"modeId":1,"levels":{"bullets":1}}]})";
  const std::string free = std::string(R"([{"modeId":0,"levels":[{"bullets":-1}]},{"modeId":1,"levels":[)") +
                           Level(300) + "]}]";
  ASSERT_TRUE(Load(levels, free));
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("Carrier_Modes_Ammo_Control.modes[0].modeId"), std::string::npos) << warnings[0];
  // The position refers to the source text: this mode is still number 2 although mode entry 0 was
  // left out.
  EXPECT_NE(warnings[1].find("Carrier_Modes_Ammo_Control.modes[2].levels"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("Free_Modes_Ammo_Control[0].levels[0].bullets"), std::string::npos) << warnings[2];
  ASSERT_NE(config->GetLevelData(0, 0), nullptr);
  EXPECT_EQ(config->GetLevelData(0, 0)->bullets, 10);
  EXPECT_EQ(config->GetLevelData(1, 0), nullptr);
  EXPECT_EQ(config->GetFreeModeLevelData(0), nullptr);
  ASSERT_NE(config->GetFreeModeLevelData(1), nullptr);
  EXPECT_EQ(config->GetFreeModeLevelData(1)->bullets, 300);
}

// No initializer exists for the first 2.5 s, so the load has nothing to wait on and must not go
// ahead. The fetch takes 3 s from the initializer's creation: after 2 s both parts are still
// pending, after 4 s both are done.
TEST_F(RemoteLevelConfigTest, TheDelayedLoadWaitsForTheRemoteValues) {
  rt.Get<ServiceHub>().Configure({{"cloud", {{"fetch_delay", 3.0}}}});
  Run(2.5);
  EXPECT_FALSE(config->isLoaded);
  auto* ci = rt.CreateObject("Services")->AddComponent<CloudInitializer>();
  Run(2.0);
  EXPECT_FALSE(ci->cloudInitialized);
  EXPECT_FALSE(config->isLoaded);
  Run(2.0);
  EXPECT_TRUE(ci->cloudInitialized);
  EXPECT_TRUE(config->isLoaded) << "the embedded server texts parse";
  // Indices start at 0, so this asks for the fifteenth level of the mode with id 2.
  ASSERT_NE(config->GetLevelData(2, 14), nullptr);
}

TEST_F(RemoteLevelConfigTest, ASecondComponentDestroysItsObject) {
  GameObject* later = rt.CreateObject("Later");
  later->AddComponent<RemoteLevelConfig>();
  // Taken while the object is alive. The raw pointer must not be used after the frames below,
  // whereas the Ref turns false once the object is destroyed.
  Ref<GameObject> ref(later);
  Run(0.05);
  EXPECT_FALSE(ref);
  EXPECT_EQ(RemoteLevelConfig::Instance(rt), config);
}

}  // namespace
}  // namespace dovra
