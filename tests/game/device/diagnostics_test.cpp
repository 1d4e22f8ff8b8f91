/*
 * Runs the FPS display, the log switch and the frame rate limiter inside small runtimes and reads
 * their effects from the text, the log and the device. Components with settings are added to
 * inactive objects, configured and then activated, so that they see their fields when they first
 * wake.
 */
#include "game/device/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/text.h"
#include "game/game_types.h"

namespace dovra {
namespace {

RuntimeDef Def() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

// The label starts inactive as well, and the first test expects it active: the display turns its
// own text on.
struct FpsScene {
  Runtime rt{Def()};
  Text* text = nullptr;
  FPSDisplay* fps = nullptr;
  FpsScene() {
    GameObject* holder = rt.CreateObject("FPSDisplay");
    holder->SetActive(false);
    GameObject* label = rt.CreateObject("FpsText", &holder->transform());
    label->SetActive(false);
    text = label->AddComponent<Text>();
    fps = holder->AddComponent<FPSDisplay>();
    fps->fpsText = text;
    holder->SetActive(true);
  }
};

TEST(FPSDisplay, ShowsTheRateOfEachHalfSecondInRealTime) {
  FpsScene s;
  EXPECT_TRUE(s.text->gameObject().activeSelf());
  // 30 frames of 1/62 s make about 0.484 s, still short of the half second, so no text is written
  // yet.
  for (int i = 0; i < 30; ++i) s.rt.Frame(1.0 / 62);
  EXPECT_EQ(s.text->text, "");
  s.rt.Frame(1.0 / 62);  // 31 frames in 0.5 s
  EXPECT_EQ(s.text->text, "FPS: 62");
  EXPECT_EQ(s.fps->frames, 0);
  EXPECT_FLOAT_EQ(s.fps->timer, 0.0f);
  // Paused: scaled time stands still, the display goes on.
  s.rt.time().timeScale = 0.0f;
  // 15 frames of 1/30 s fill one half second, and 15 / 0.5 gives 30.
  for (int i = 0; i < 15; ++i) s.rt.Frame(1.0 / 30);
  EXPECT_EQ(s.text->text, "FPS: 30");
}

TEST(FPSDisplay, RoundsHalvesToTheEvenNeighbour) {
  // A tie goes to the even number, so 52.5 drops to 52 while 37.5 rises to 38. 58.75 is no tie and
  // rounds up as usual.
  EXPECT_EQ(FPSDisplay::RateText(25, 0.5f), "FPS: 50");
  EXPECT_EQ(FPSDisplay::RateText(21, 0.4f), "FPS: 52");   // 52.5
  EXPECT_EQ(FPSDisplay::RateText(47, 0.8f), "FPS: 59");   // 58.75
  EXPECT_EQ(FPSDisplay::RateText(3, 0.08f), "FPS: 38");   // 37.5
}

TEST(FPSDisplay, SurvivesSceneLoadsAndALaterCopyRemovesItself) {
  FpsScene s;
  s.rt.Frame(0.02);
  // Held through a Ref because the object is expected to be destroyed during the next frame, which
  // would leave a plain pointer dangling.
  Ref<GameObject> second(s.rt.CreateObject("FPSDisplay2"));
  second->AddComponent<FPSDisplay>();
  s.rt.Frame(0.02);
  EXPECT_FALSE(second) << "a later copy removes itself";
  EXPECT_EQ(s.rt.GetStatics<FPSDisplay::Statics>().Instance.get(), s.fps);
  s.rt.LoadSceneAsync("ZidoziVO");
  // The load is asynchronous and gets a few frames to finish. The scene name is asserted first, as
  // finding the display proves nothing before the switch.
  for (int i = 0; i < 3; ++i) s.rt.Frame(0.02);
  ASSERT_EQ(s.rt.activeSceneName(), "ZidoziVO");
  EXPECT_NE(s.rt.Find("FPSDisplay"), nullptr);
}

TEST(DisableAllLogs, SilencesTheConsoleWhenSetAndTurnsVSyncOffEitherWay) {
  for (bool disable : {false, true}) {
    Runtime rt(Def());
    rt.Get<Device>().SetVSyncCount(1);
    GameObject* g = rt.CreateObject("Logs");
    g->SetActive(false);
    g->AddComponent<DisableAllLogs>()->Disable_All_Logs = disable;
    g->SetActive(true);
    rt.Frame(0.02);
    EXPECT_EQ(rt.log().ConsoleEnabled(), !disable);
    EXPECT_EQ(rt.Get<Device>().vSyncCount(), 0);
    std::vector<std::string> seen;
    // The sink is a separate route from the console, so it must receive the line in both cases.
    rt.log().AddSink([&](LogLevel, const std::string& t) { seen.push_back(t); });
    rt.log().Info("Dovra still traced");
    EXPECT_EQ(seen.size(), 1u) << "the trace keeps every line";
  }
}

TEST(FPSLimiter, AppliesTheFrameRateOfTheDevicesTier) {
  struct Case {
    int ram;
    int fps;
  };
  for (const Case& k : {Case{3072, 30}, Case{4096, 45}, Case{8192, 60}}) {
    Runtime rt(Def());
    rt.Get<Device>().SetSystemMemorySize(k.ram);
    // Neither Detect nor a frame is run here, so adding the component to an active object has to
    // set the rate by itself.
    rt.CreateObject("Limiter")->AddComponent<FPSLimiter>();
    EXPECT_EQ(rt.Get<Device>().targetFrameRate(), k.fps) << k.ram;
    EXPECT_EQ(rt.Get<Device>().vSyncCount(), 0);
  }
}

}  // namespace
}  // namespace dovra
