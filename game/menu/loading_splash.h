#pragma once
// LoadingSplash: the first screen. It classes the device and applies its frame-rate profile,
// reports "app_open" to the mediation event tracker, fills a progress bar over `totalTime`
// seconds of real time (a paused game clock cannot stop it), asks for the app-open
// advertisement at the first frame whose percent reaches 90 (never on the very first launch,
// which only stores "IsFirstTime" = 1), shows the banner, waits 0.5 s and loads `screenLoad`.
//
// States: filling -> full (one frame) -> banner -> 0.5 s pause -> loading the next scene.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Image;
class Text;

class LoadingSplash : public Component {
 public:
  std::string screenLoad;   // scene loaded at the end (the main menu)
  Ref<Image> fillImage;     // progress bar, fill 0..1
  Ref<Text> percentText;    // progress in percent, "0%".."100%"
  float totalTime = 5.0f;   // seconds of real time the bar takes
  bool adTriggered = false; // the app-open request of this splash has been made

  // The first-launch rule and the app-open request.
  void showad();

  static constexpr double kPauseBeforeLoad = 0.5;  // real seconds after the banner
  static constexpr int kAppOpenPercent = 90;

  void Start() override;

 private:
  Co Loading();
};

}  // namespace dovra
