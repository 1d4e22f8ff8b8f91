/*
 * Steps the splash by itself at 60 frames a second and checks what has happened by given times. At
 * about 4.5 seconds it settles the app-open advertisement and stores the first-launch flag; by
 * 5.65 seconds the next scene is active. There is no advertisement manager here, so a launch that
 * asks for one shows up as a warning in the log.
 */
#include "game/menu/loading_splash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/game_types.h"
#include "game/level/pref_keys.h"

namespace dovra {
namespace {

constexpr double kDt = 1.0 / 60.0;

struct SplashRun {
  Runtime rt;
  LoadingSplash* splash = nullptr;
  std::vector<std::string> warnings;

  // A negative value leaves the flag unset, as on a first launch.
  explicit SplashRun(int isFirstTime) : rt(Def()) {
    if (isFirstTime >= 0) rt.prefs().SetInt(prefs::kIsFirstTime, isFirstTime);
    // The sink holds a pointer to this object, so a SplashRun has to stay where it was built.
    rt.log().AddSink([this](LogLevel level, const std::string& text) {
      if (level == LogLevel::Warning) warnings.push_back(text);
    });
    splash = rt.CreateObject("Splash")->AddComponent<LoadingSplash>();
    splash->screenLoad = "A_DovraMainMenu";
  }
  void Seconds(double s) {
    // Rounds to whole frames, so 4.45 s is 267 frames; cutting off the fraction could lose one to
    // floating-point error.
    for (long i = 0, n = std::lround(s / kDt); i < n; ++i) rt.Frame(kDt);
  }
  static RuntimeDef Def() {
    RuntimeDef def;
    def.registerTypes = RegisterGameTypes;
    return def;
  }
};

TEST(LoadingSplash, WithoutAnAdManagerWarnsAtNinetyPercentAndStillLoadsTheNextScene) {
  SplashRun s(1);
  s.Seconds(4.45);
  EXPECT_TRUE(s.warnings.empty());
  // 4.45 s lies just before the mark and 4.55 s just after it, which pins the warning to that
  // tenth of a second.
  s.Seconds(0.1);
  EXPECT_EQ(s.warnings, std::vector<std::string>{"[Splash] App Open skipped: ad manager is not ready."});
  s.Seconds(1.1);
  EXPECT_EQ(s.rt.activeSceneName(), "A_DovraMainMenu");
}

TEST(LoadingSplash, ALaunchClosedBeforeNinetyPercentStillCountsAsTheFirst) {
  SplashRun s(-1);
  s.Seconds(4.4);
  EXPECT_FALSE(s.rt.prefs().HasKey(prefs::kIsFirstTime));
  s.Seconds(0.2);
  EXPECT_EQ(s.rt.prefs().GetInt(prefs::kIsFirstTime, 0), 1);
  EXPECT_TRUE(s.warnings.empty());  // the first launch asks for no app-open advertisement at all
}

TEST(LoadingSplash, RunsOnRealTimeWhileTheGameClockIsStopped) {
  SplashRun s(1);
  s.rt.time().timeScale = 0.0f;
  s.Seconds(5.7);
  EXPECT_EQ(s.rt.activeSceneName(), "A_DovraMainMenu");
}

}  // namespace
}  // namespace dovra
