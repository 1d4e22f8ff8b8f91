#pragma once
// The desktop game's stand-in for a phone's full-screen advertisement: while the ad SDKs'
// stand-ins have a full-screen ad on screen, the window shows it as a labelled "TEST AD" panel
// over the game, with a Close button and, for a rewarded ad, an "Earn reward" button. The
// panel takes every mouse and finger press while it is up (the game underneath gets none),
// as an ad activity on a phone would.
#include <optional>
#include <string>

#include <SDL.h>
#include <imgui.h>

#include "engine/ui/rect.h"

namespace dovra {
class Runtime;
}

namespace dovra::app {

struct UiFonts;

// Where the panel's parts are in a window `width` x `height` pixels (origin top-left, y down).
struct AdScreenLayout {
  Rect panel;                  // the whole window
  Rect close;                  // the Close button, top right
  std::optional<Rect> reward;  // the "Earn reward" button (rewarded ads only), bottom centre
  static AdScreenLayout For(int width, int height, bool rewarded);
};

class AdScreen {
 public:
  explicit AdScreen(Runtime& rt) : rt_(rt) {}

  // The full-screen ad on screen now ("interstitial", "rewarded", ...), empty when none.
  std::string Format() const;
  bool Showing() const { return !Format().empty(); }

  // A mouse or finger event while an ad is on screen: true when the panel took it (every
  // press, move and release then). A press and release on the same button acts. `width` and
  // `height` are the window's size in the event's pixels.
  bool Handle(const SDL_Event& e, int width, int height);

  // Paints the panel when an ad is on screen.
  void Draw(ImDrawList& dl, const UiFonts& fonts, int width, int height) const;

 private:
  enum class Part { None, Close, Reward };
  Part PartAt(float x, float y, int width, int height) const;
  void Act(Part part);

  Runtime& rt_;
  Part pressed_ = Part::None;
};

}  // namespace dovra::app
