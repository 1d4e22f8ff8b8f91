#include "app/banner_overlay.h"

#include <algorithm>

#include "app/ui_painter.h"
#include "engine/platform/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui_system.h"
#include "sdk/service_hub.h"

namespace dovra::app {

namespace {
ImU32 Colour(float r, float g, float b, float a = 1.0f) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }

void Centred(ImDrawList& dl, const UiFonts& fonts, float pixels, ImVec2 centre, ImU32 colour, const std::string& text) {
  ImFont* font = fonts.sizes.empty() ? ImGui::GetFont() : fonts.For(pixels);
  const ImVec2 size = font->CalcTextSizeA(pixels, 1e9f, 0.0f, text.c_str());
  dl.AddText(font, pixels, ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f), colour, text.c_str());
}

const char* LabelOf(const ads::AdViewOnScreen& v) {
  if (v.format == "mrec") return "TEST MREC";
  if (v.format == "big_banner") return "TEST BIG BANNER";
  return "TEST BANNER";
}
}  // namespace

bool Overlaps(const Rect& a, const Rect& b) {
  // Strict comparisons let boxes touch: one ending at x 100 and one starting there do not overlap.
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

BannerBox PlaceBanner(const ads::AdViewOnScreen& v, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // One dp in pixels: 1.5 at 1920 x 1080, so a view of 320 x 50 dp becomes 480 x 75 pixels.
  const float dp = std::min(w / 1280.0f, h / 720.0f);
  const float bw = v.fullWidth ? w : std::min(w, v.widthDp * dp);
  // Taken after the width was limited to the screen, so an adaptive height suits the width really
  // used.
  const int widthDp = static_cast<int>(bw / dp);
  const float bh =
      std::min(h, (v.adaptive ? ads::AdaptiveBannerHeight(widthDp, static_cast<int>(h / dp)) : v.heightDp) * dp);
  // Both axes start centred and each case replaces only what differs. As y grows upwards, the top
  // edge is h - bh and the bottom edge 0.
  float x = 0.5f * (w - bw), y = 0.5f * (h - bh);  // Center
  switch (v.anchor) {
    case ads::ViewAnchor::TopCenter: y = h - bh; break;
    case ads::ViewAnchor::BottomCenter: y = 0; break;
    case ads::ViewAnchor::TopLeft: x = 0, y = h - bh; break;
    case ads::ViewAnchor::TopRight: x = w - bw, y = h - bh; break;
    case ads::ViewAnchor::BottomLeft: x = 0, y = 0; break;
    case ads::ViewAnchor::BottomRight: x = w - bw, y = 0; break;
    case ads::ViewAnchor::Center: break;
  }
  return BannerBox{v, Rect{Vec2(x, y), Vec2(x + bw, y + bh)}, LabelOf(v)};
}

const BannerBox* BannerLayout::At(Vec2 p) const {
  // Later boxes are painted over earlier ones, so the search runs backwards to find the one on
  // top.
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
    if (it->rect.Contains(p)) return &*it;
  return nullptr;
}

// What a box must not cover: the controls, and what the interface shows the player (texts,
// pictures, bars; see-through images are containers and hit areas, and say nothing).
std::vector<Rect> KeepClear(const UiSystem& ui) {
  std::vector<Rect> out = ui.ControlRects();
  for (const UiDrawItem& it : ui.DrawList()) {
    // Text counts unless it is empty and a slider always counts; other items need an alpha of at
    // least 0.05.
    const bool shows = it.kind == UiDrawItem::Text ? !it.text.empty() : it.kind == UiDrawItem::Slider || it.color.w >= 0.05f;
    if (shows) out.push_back(it.rect);
  }
  return out;
}

void BannerOverlay::Update(int width, int height) {
  // At least one pixel each way, since the layout and BoxAt divide by values made from these
  // sizes.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  ServiceHub& hub = rt_.Get<ServiceHub>();
  Screen& screen = rt_.Get<Screen>();
  UiSystem& ui = rt_.Get<UiSystem>();
  const auto views = ads::LocalAdViews(hub.localMediationAds(), hub.localDirectAds());
  // The layout tries several strip heights. Each try sets the insets before reading the
  // rectangles, so that they belong to the strips being tried.
  layout_ = BannerLayout::For(width_, height_, views, [&](float top, float bottom) {
    screen.SetInterfaceInsets(top, bottom);
    return KeepClear(ui);
  });
  // With no visible view the callback never runs, so this is what takes back the strips of an
  // earlier banner.
  screen.SetInterfaceInsets(layout_.insetTop, layout_.insetBottom);
}

void BannerOverlay::Draw(ImDrawList& dl, const UiFonts& fonts) const {
  const float h = static_cast<float>(height_);
  const float dp = std::min(width_ / 1280.0f, h / 720.0f);
  // A strip the interface keeps free is the ad's: dark where no box fills it.
  const ImU32 strip = Colour(0.06f, 0.06f, 0.09f);
  if (layout_.insetTop > 0) dl.AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(width_), layout_.insetTop), strip);
  if (layout_.insetBottom > 0) dl.AddRectFilled(ImVec2(0, h - layout_.insetBottom), ImVec2(static_cast<float>(width_), h), strip);
  for (const BannerBox& b : layout_.boxes) {
    // The flip swaps the edges: on a screen 720 high, a box from y 0 to 50 is painted from 670 to
    // 720.
    const ImVec2 p0(b.rect.min.x, h - b.rect.max.y), p1(b.rect.max.x, h - b.rect.min.y);
    dl.AddRectFilled(p0, p1, Colour(0.10f, 0.09f, 0.16f));
    dl.AddRect(p0, p1, Colour(0.95f, 0.75f, 0.15f), 0.0f, 0, std::max(1.0f, 3.0f * dp));
    const float bh = p1.y - p0.y;
    const ImVec2 mid((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
    const float big = std::min(bh * 0.42f, 40.0f * dp);
    // Above 80 dp the two lines sit together around the middle; a lower box spreads them by its
    // height. At 1 pixel per dp, a box 50 high has a title of size 21 centred at 19 and a unit
    // line of size 11 centred at 40.
    const bool roomy = bh > 80.0f * dp;
    Centred(dl, fonts, big, ImVec2(mid.x, roomy ? mid.y - big * 0.4f : mid.y - bh * 0.12f), Colour(0.95f, 0.75f, 0.15f), b.label);
    Centred(dl, fonts, std::min(bh * 0.22f, 18.0f * dp), ImVec2(mid.x, roomy ? mid.y + big * 0.6f : p1.y - bh * 0.2f),
            Colour(0.7f, 0.7f, 0.8f), b.view.sdk + " \"" + b.view.unit + "\"");
  }
}

std::optional<size_t> BannerOverlay::BoxAt(float x, float y, int width, int height) const {
  // Window pixels (origin top-left) to the layout's screen pixels (origin bottom-left).
  const float sx = static_cast<float>(width_) / std::max(1, width), sy = static_cast<float>(height_) / std::max(1, height);
  const Vec2 p(x * sx, static_cast<float>(height_) - y * sy);
  // The index is tested before it is lowered, so the unsigned count ends at 0 without wrapping.
  for (size_t i = layout_.boxes.size(); i-- > 0;)
    if (layout_.boxes[i].rect.Contains(p)) return i;
  return std::nullopt;
}

void BannerOverlay::Click(size_t box) {
  ServiceHub& hub = rt_.Get<ServiceHub>();
  // The index must come from BoxAt on the current layout; it is not checked here.
  ads::ClickAdView(hub.localMediationAds(), hub.localDirectAds(), layout_.boxes[box].view);
}

bool BannerOverlay::Handle(const SDL_Event& e, int width, int height) {
  auto release = [&](float x, float y) {
    const auto box = BoxAt(x, y, width, height);
    // Units are compared, not indices, because Update may have rebuilt the boxes since the press.
    // Callers must make sure pressed_ is set.
    if (box && layout_.boxes[*box].view.unit == *pressed_) Click(*box);
    pressed_.reset();
    return true;
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN: {
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button != SDL_BUTTON_LEFT) return false;
      const bool finger = e.type == SDL_FINGERDOWN;
      const auto box = finger ? BoxAt(e.tfinger.x * width, e.tfinger.y * height, width, height)
                              : BoxAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y), width, height);
      if (!box) return false;
      pressed_ = layout_.boxes[*box].view.unit;
      return true;
    }
    case SDL_MOUSEBUTTONUP:
      if (!pressed_ || e.button.button != SDL_BUTTON_LEFT) return false;
      return release(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    case SDL_FINGERUP:
      if (!pressed_) return false;
      return release(e.tfinger.x * width, e.tfinger.y * height);
    case SDL_MOUSEMOTION:
    case SDL_FINGERMOTION:
      // Movement is taken only during a press that began on a box; otherwise the game gets it.
      return pressed_.has_value();
    default:
      return false;
  }
}

}  // namespace dovra::app
