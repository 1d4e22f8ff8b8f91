/*
 * Paints the service hub's current full-screen ad as a panel and turns presses on its buttons into
 * actions on the hub's ad screen. The ad is looked up again whenever it is needed; the only state
 * kept here is the button under an unfinished press. Painting and hit testing take their
 * rectangles from the same layout function, so they agree when given sizes of the same
 * proportions. Handle arms a button on the press and acts on the release.
 */
#include "app/ad_screen.h"

#include <algorithm>

#include "app/ui_painter.h"
#include "engine/runtime/runtime.h"
#include "sdk/service_hub.h"

namespace dovra::app {

namespace {
Rect Box(float x0, float y0, float x1, float y1) { return Rect{Vec2(x0, y0), Vec2(x1, y1)}; }
ImVec2 Im(Vec2 v) { return ImVec2(v.x, v.y); }
ImU32 Colour(float r, float g, float b, float a = 1.0f) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }

// Measures the text on one line (wrap width 0) and moves it back by half its size, because AddText
// takes the top-left corner. With no fonts loaded it uses ImGui's current font.
void Centred(ImDrawList& dl, const UiFonts& fonts, float pixels, Vec2 centre, ImU32 colour, const std::string& text) {
  ImFont* font = fonts.sizes.empty() ? ImGui::GetFont() : fonts.For(pixels);
  const ImVec2 size = font->CalcTextSizeA(pixels, 1e9f, 0.0f, text.c_str());
  dl.AddText(font, pixels, ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f), colour, text.c_str());
}
}  // namespace

AdScreenLayout AdScreenLayout::For(int width, int height, bool rewarded) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The smaller scale keeps the buttons in proportion whatever the window's shape. At 1280 x 720
  // the unit is 1: Close spans x 1115.2 to 1256 and y 24 to 88, the reward button x 460 to 820 and
  // y 450 to 540.
  const float unit = std::min(w / 1280.0f, h / 720.0f);
  AdScreenLayout l;
  l.panel = Box(0, 0, w, h);
  const float c = 64.0f * unit, m = 24.0f * unit;
  l.close = Box(w - m - c * 2.2f, m, w - m, m + c);
  if (rewarded) {
    const float bw = 360.0f * unit, bh = 90.0f * unit;
    l.reward = Box(w * 0.5f - bw * 0.5f, h - 3.0f * bh, w * 0.5f + bw * 0.5f, h - 2.0f * bh);
  }
  return l;
}

std::string AdScreen::Format() const {
  const ads::ScreenAd* ad = rt_.Get<ServiceHub>().adScreen().Current();
  return ad ? ad->format : std::string();
}

AdScreen::Part AdScreen::PartAt(float x, float y, int width, int height) const {
  const ads::ScreenAd* ad = rt_.Get<ServiceHub>().adScreen().Current();
  const AdScreenLayout l = AdScreenLayout::For(width, height, ad && ad->rewarded);
  const Vec2 p(x, y);
  if (l.close.Contains(p)) return Part::Close;
  if (l.reward && l.reward->Contains(p)) return Part::Reward;
  return Part::None;
}

void AdScreen::Act(Part part) {
  ads::LocalAdScreen& screen = rt_.Get<ServiceHub>().adScreen();
  if (part == Part::Close) screen.Act(ads::ScreenAction::Close);
  if (part == Part::Reward) screen.Act(ads::ScreenAction::Reward);
}

bool AdScreen::Handle(const SDL_Event& e, int width, int height) {
  const bool showing = Showing();
  // An event that comes while no ad is up also forgets the press, so one begun on a closed ad
  // cannot finish on the next ad's button.
  if (!showing) {
    pressed_ = Part::None;
    return false;
  }
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Other mouse buttons arm nothing, but their events are still taken from the game.
      if (e.button.button == SDL_BUTTON_LEFT) pressed_ = PartAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y), width, height);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        const Part part = PartAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y), width, height);
        // A press outside both buttons stored None, so sliding onto a button before letting go
        // does nothing, and sliding off one cancels it.
        if (part != Part::None && part == pressed_) Act(part);
        pressed_ = Part::None;
      }
      return true;
    case SDL_FINGERDOWN:
      // SDL gives finger positions as fractions of the window: 0.5 in a window 1280 wide becomes
      // 640.
      pressed_ = PartAt(e.tfinger.x * width, e.tfinger.y * height, width, height);
      return true;
    case SDL_FINGERUP: {
      const Part part = PartAt(e.tfinger.x * width, e.tfinger.y * height, width, height);
      if (part != Part::None && part == pressed_) Act(part);
      pressed_ = Part::None;
      return true;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERMOTION:
      return true;
    // Keys, window events and the rest stay with the caller even while the panel is up.
    default:
      return false;
  }
}

void AdScreen::Draw(ImDrawList& dl, const UiFonts& fonts, int width, int height) const {
  const ads::ScreenAd* ad = rt_.Get<ServiceHub>().adScreen().Current();
  if (!ad) return;
  const std::string& format = ad->format;
  const bool rewarded = ad->rewarded;
  const AdScreenLayout l = AdScreenLayout::For(width, height, rewarded);
  const float unit = std::min(width / 1280.0f, height / 720.0f);
  dl.AddRectFilled(Im(l.panel.min), Im(l.panel.max), Colour(0.10f, 0.09f, 0.16f));
  const float inset = 12.0f * unit;
  dl.AddRect(ImVec2(inset, inset), ImVec2(width - inset, height - inset), Colour(0.95f, 0.75f, 0.15f), 0.0f, 0, 4.0f * unit);
  const Vec2 mid(width * 0.5f, height * 0.5f);
  Centred(dl, fonts, 96.0f * unit, Vec2(mid.x, height * 0.32f), Colour(0.95f, 0.75f, 0.15f), "TEST AD");
  // The rewarded flag is tested before the format; a format not listed here is shown by its own
  // name in brackets.
  const std::string kind = rewarded                            ? "Rewarded test ad"
                           : format == "interstitial"          ? "Interstitial test ad"
                           : format == "app_open"              ? "App-open test ad"
                           : format == "resume_interstitial"   ? "Resume interstitial test ad"
                                                               : "Test ad (" + format + ")";
  Centred(dl, fonts, 36.0f * unit, Vec2(mid.x, height * 0.46f), Colour(1, 1, 1), kind);
  Centred(dl, fonts, 24.0f * unit, Vec2(mid.x, height * 0.54f), Colour(0.7f, 0.7f, 0.8f),
          rewarded ? "Watch to the end for the reward, or close it to go back without one" : "Close it to go back to the game");
  Centred(dl, fonts, 20.0f * unit, Vec2(mid.x, height * 0.92f), Colour(0.55f, 0.55f, 0.65f),
          ad->sdk + " SDK stand-in, unit \"" + ad->unit + "\"");

  dl.AddRectFilled(Im(l.close.min), Im(l.close.max), Colour(0.30f, 0.30f, 0.36f), 8.0f * unit);
  Centred(dl, fonts, 30.0f * unit, l.close.center(), Colour(1, 1, 1), "Close");
  // Set exactly when the ad is rewarded, since the layout above was built from the same flag.
  if (l.reward) {
    if (ad->rewardEarned) {
      dl.AddRectFilled(Im(l.reward->min), Im(l.reward->max), Colour(0.20f, 0.32f, 0.24f), 10.0f * unit);
      Centred(dl, fonts, 32.0f * unit, l.reward->center(), Colour(0.8f, 0.9f, 0.8f), "Reward earned");
    } else {
      dl.AddRectFilled(Im(l.reward->min), Im(l.reward->max), Colour(0.15f, 0.65f, 0.25f), 10.0f * unit);
      Centred(dl, fonts, 36.0f * unit, l.reward->center(), Colour(1, 1, 1), "Earn reward");
    }
  }
}

}  // namespace dovra::app
