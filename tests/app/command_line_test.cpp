// The desktop game's command line as a player types it: what the real executable does without
// a display, with --help and with the commands the documentation shows, and which scene --mode
// opens.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/window_app.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/runtime.h"
#include "game/level/game_manager.h"

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

// Most tests here start the built executable through a shell, collect its exit code and text in an
// Outcome, and judge it by those alone. The two gameplay scene tests build a GameSession inside
// the test process instead, because they need to look at the active scene and the game manager.
// NoWindowReason is called directly as a plain function. The fixture gives each test its own
// directory for captured output, preferences and screenshots, and each Run overwrites the previous
// capture, so the text is handed back by value.
struct Outcome {
  int code = -1;
  std::string output;  // standard output and error
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time from sharing a
    // directory.
    dir = fs::temp_directory_path() / ("dovra_cli_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game with `env` (assignments or `-u NAME` for env(1)) and `args`; the preference
  // store is the test's own.
  Outcome Run(const std::string& env, const std::string& args) {
    const fs::path out = dir / "out.txt";
    // env applies its removals and assignments before it starts timeout, which ends a hung game
    // after 60 seconds with a nonzero code. The redirection of standard error comes last so that
    // it follows standard output into the file.
    const std::string cmd = "env " + env + " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 timeout 60 " +
                            std::string(DOVRA_APP_EXE) + " " + args + " --prefs " + (dir / "prefs.db").string() + " > " +
                            out.string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    // std::system returns a wait status, not an exit code, so it has to be decoded. When the shell
    // did not exit normally the code stays -1, which matches none of the codes the tests expect.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
  }

  static std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir;
};

// Removing the variables keeps a desktop session around the tests from lending the game a display,
// and leaves no video driver asked for by name.
constexpr const char* kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

TEST_F(CommandLine, WithoutADisplayItSaysSoAndRunsHeadlessToTheEnd) {
  const Outcome o = Run(kNoDisplay, "--seconds 1");
  EXPECT_EQ(o.code, 0) << o.output;
  EXPECT_NE(o.output.find("dovra: no display ("), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("); running headless"), std::string::npos) << o.output;
  // The offscreen test below expects this same log text with a size after it, so finding none here
  // means no window was reported.
  EXPECT_EQ(o.output.find("] Window "), std::string::npos) << "an invisible window was opened:\n" << o.output;
  EXPECT_NE(o.output.find("Dovra stopped after 1 s\n"), std::string::npos) << o.output;
}

TEST_F(CommandLine, WithoutADisplayAScreenshotIsAnErrorNotASilentSuccess) {
  const Outcome o = Run(kNoDisplay, "--screenshot " + (dir / "shot.png").string() + " --after 0.5");
  EXPECT_EQ(o.code, 1) << o.output;
  EXPECT_NE(o.output.find("--screenshot needs a window"), std::string::npos) << o.output;
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

TEST_F(CommandLine, TheOffscreenDriverAskedForByNameStillGivesAWindow) {
  // Naming the driver is what makes the difference: NoWindowReason accepts "offscreen" when it was
  // requested and gives a reason when SDL merely ended up with it.
  const Outcome o = Run("SDL_VIDEODRIVER=offscreen", "--seconds 0.5");
  EXPECT_EQ(o.code, 0) << o.output;
  EXPECT_NE(o.output.find("] Window 1280x720"), std::string::npos) << o.output;
  EXPECT_EQ(o.output.find("no display"), std::string::npos) << o.output;
}

// The first argument is the driver in use, the second the one requested, null or empty when there
// was no request. An empty result means a window can open. Asking for "x11" but getting
// "offscreen" still yields a reason.
TEST(NoWindowReason, OnlyARealDisplayOrADriverAskedForCounts) {
  EXPECT_EQ(NoWindowReason("x11", nullptr), "");
  EXPECT_EQ(NoWindowReason("wayland", ""), "");
  EXPECT_EQ(NoWindowReason("offscreen", "offscreen"), "");
  EXPECT_NE(NoWindowReason("offscreen", nullptr), "");
  EXPECT_NE(NoWindowReason("offscreen", "x11"), "");
  EXPECT_NE(NoWindowReason("dummy", nullptr), "");
  EXPECT_NE(NoWindowReason(nullptr, nullptr), "");
}

TEST_F(CommandLine, HelpPrintsTheUsageAndQuits) {
  const Outcome o = Run(kNoDisplay, "--help");
  EXPECT_EQ(o.code, 0) << o.output;
  // Searching backwards from position 0 can match only at the very start, so even one log line
  // before the usage text fails the test.
  EXPECT_EQ(o.output.rfind("Usage: dovra [options]\n", 0), 0u) << o.output;
  EXPECT_EQ(o.output.find("running headless"), std::string::npos) << "help should not start the game:\n" << o.output;
}

TEST_F(CommandLine, ABadFlagNamesItselfAndPointsToHelp) {
  const Outcome o = Run(kNoDisplay, "--fullscreen");
  // Code 2 marks a command line that could not be understood; a run that was understood but
  // failed, such as a missing scene, gives 1.
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.output.find("unknown option --fullscreen"), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("--help"), std::string::npos) << o.output;
}

// Every command in the documentation's examples (the README's play section and docs/app.md)
// runs: headless for two seconds, it must start its scene and exit 0.
TEST_F(CommandLine, EveryDocumentedCommandRuns) {
  // Two steps up from the test directory lead to the root only while the macro has no trailing
  // slash, since parent_path would then strip just the slash.
  const fs::path root = fs::path(DOVRA_TEST_DIR).parent_path().parent_path();
  std::vector<std::string> commands;
  const std::string exe = "build/release/dovra";
  for (const fs::path& doc : {root / "README.md", root / "docs" / "app.md"}) {
    const std::string text = ReadFile(doc);
    ASSERT_FALSE(text.empty()) << doc;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      // The search resumes one character after each hit, so a line that shows several commands
      // yields all of them.
      for (size_t at = line.find(exe); at != std::string::npos; at = line.find(exe, at + 1)) {
        const size_t from = at + exe.size();
        if (from < line.size() && line[from] != ' ' && line[from] != '`') continue;  // dovra-sim
        // A closing backtick or a shell comment ends the command: "build/release/dovra --mode 1  #
        // second" gives " --mode 1". The leading space stays, which is why the messages below
        // print "dovra" directly before the arguments.
        const size_t to = line.find_first_of("`#", from);
        std::string args = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
        while (!args.empty() && args.back() == ' ') args.pop_back();
        commands.push_back(args);
      }
    }
  }
  // Without a minimum, a renamed executable or a changed layout in the documentation would leave
  // the loop empty and the test would pass having run nothing.
  ASSERT_GE(commands.size(), 3u) << "the documentation shows how to run the game";
  for (const std::string& args : commands) {
    // A screenshot cannot succeed without a window, and --help quits before the closing line that
    // is expected below.
    if (args.find("--screenshot") != std::string::npos || args.find("--help") != std::string::npos) continue;
    const Outcome o = Run(kNoDisplay, args + " --headless --seconds 2");
    EXPECT_EQ(o.code, 0) << "dovra" << args << "\n" << o.output;
    EXPECT_NE(o.output.find("Dovra stopped after"), std::string::npos) << "dovra" << args << "\n" << o.output;
  }
}

// --mode opens that mode's scene, whose level controller plays the chosen mode and level.
TEST_F(CommandLine, AModeOpensItsOwnGameplayScene) {
  const struct {
    int mode, level;
    const char* scene;
  } cases[] = {{0, 3, "GamePlayScene"}, {1, 4, "GamePlayScene2"}, {2, 0, "GamePlayScene3"}};
  for (const auto& c : cases) {
    Options o;
    o.mode = c.mode;
    o.level = c.level;
    // A separate store for each mode keeps anything one session saves from influencing the next.
    o.prefs = (dir / ("mode" + std::to_string(c.mode) + ".db")).string();
    GameSession session(o);
    ASSERT_TRUE(session.ok()) << session.error();
    Runtime& rt = session.rt();
    rt.log().SetConsoleEnabled(false);
    ASSERT_TRUE(session.OpenFirstScene()) << session.error();
    rt.Frame(1.0 / 60);
    EXPECT_EQ(rt.activeSceneName(), c.scene);
    GameManager* gm = GameManager::Instance(rt);
    ASSERT_TRUE(gm) << c.scene;
    EXPECT_EQ(gm->CurMode, c.mode) << c.scene;
    EXPECT_EQ(gm->CurrentLevel, c.level) << c.scene;
  }
}

// Free mode opens the map the stored "FreeMode" names; a map or scene the build lacks is a
// clear error naming it rather than another mode's content.
TEST_F(CommandLine, FreeModeOpensTheStoredMapOrSaysWhichSceneIsMissing) {
  const fs::path content(DOVRA_CONTENT_DIR);
  for (int map : {0, 1, 2}) {
    Options o;
    o.mode = 3;
    o.prefs = (dir / ("free" + std::to_string(map) + ".db")).string();
    GameSession session(o);
    ASSERT_TRUE(session.ok()) << session.error();
    session.rt().log().SetConsoleEnabled(false);
    // The map number must be stored before OpenFirstScene, which picks the scene from it.
    session.rt().prefs().SetInt("FreeMode", map);
    const bool opened = session.OpenFirstScene();
    // No map belongs to 2, so the error has to name the preference and its value rather than a
    // scene.
    if (map == 2) {
      EXPECT_FALSE(opened);
      EXPECT_NE(session.error().find("\"FreeMode\" 2"), std::string::npos) << session.error();
      continue;
    }
    const std::string scene = map == 0 ? "FreeMode1" : "FreeMode2";
    // Whether the content holds the scene decides which outcome is right, so the test holds for
    // builds with and without the free mode maps.
    if (fs::exists(content / "scenes" / (scene + ".json"))) {
      EXPECT_TRUE(opened) << session.error();
      session.rt().Frame(1.0 / 60);
      EXPECT_EQ(session.rt().activeSceneName(), scene);
    } else {
      EXPECT_FALSE(opened);
      EXPECT_NE(session.error().find("no scene \"" + scene + "\""), std::string::npos) << session.error();
    }
  }
}

TEST_F(CommandLine, AMissingSceneIsAnErrorNamingIt) {
  const Outcome o = Run(kNoDisplay, "--scene NoSuchScene --headless --seconds 1");
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.output.find("no scene \"NoSuchScene\""), std::string::npos) << o.output;
}

}  // namespace
}  // namespace dovra::app
