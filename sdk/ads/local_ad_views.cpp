#include "sdk/ads/local_ad_views.h"

#include <algorithm>

#include "sdk/ads/local_direct_sdk.h"
#include "sdk/ads/local_mediation_sdk.h"

namespace dovra::ads {

namespace {
ViewAnchor AnchorOf(mediation::AdViewPosition p) {
  switch (p) {
    case mediation::AdViewPosition::TopCenter: return ViewAnchor::TopCenter;
    case mediation::AdViewPosition::BottomCenter: return ViewAnchor::BottomCenter;
    case mediation::AdViewPosition::BottomLeft: return ViewAnchor::BottomLeft;
    case mediation::AdViewPosition::Centered: return ViewAnchor::Center;
  }
  // Reached only when the value is none of the enumerators above.
  return ViewAnchor::TopCenter;
}

ViewAnchor AnchorOf(direct::AdPosition p) {
  switch (p) {
    case direct::AdPosition::Top: return ViewAnchor::TopCenter;
    case direct::AdPosition::Bottom: return ViewAnchor::BottomCenter;
    case direct::AdPosition::TopLeft: return ViewAnchor::TopLeft;
    case direct::AdPosition::TopRight: return ViewAnchor::TopRight;
    case direct::AdPosition::BottomLeft: return ViewAnchor::BottomLeft;
    case direct::AdPosition::BottomRight: return ViewAnchor::BottomRight;
    case direct::AdPosition::Center: return ViewAnchor::Center;
  }
  return ViewAnchor::TopCenter;
}
}  // namespace

// Loading is tested first, so a view without an ad reads "loading" whether or not it is set to be
// shown.
std::string AdViewOnScreen::State() const { return !loaded ? "loading" : shown ? "shown" : "hidden"; }

std::vector<AdViewOnScreen> LocalAdViews(const mediation::LocalMediationSdk& m, const direct::LocalDirectSdk& d) {
  std::vector<AdViewOnScreen> out;
  for (const auto& [key, v] : m.Views()) {
    AdViewOnScreen a;
    a.sdk = "mediation";
    a.format = mediation::FormatKey(key.first);
    a.unit = key.second;
    a.anchor = AnchorOf(v.position);
    const bool mrec = key.first == mediation::AdFormat::Mrec;
    a.widthDp = mrec ? 300 : 320;
    a.heightDp = mrec ? 250 : 50;
    a.adaptive = !mrec && v.adaptive;
    a.loaded = v.loaded;
    a.shown = v.shown;
    out.push_back(a);
  }
  for (const direct::LocalDirectSdk::BannerState& b : d.Banners()) {
    AdViewOnScreen a;
    a.sdk = "direct";
    a.format = direct::FormatKey(b.format);
    a.unit = b.unit;
    a.anchor = AnchorOf(b.position);
    a.fullWidth = b.size.Width == direct::AdSize::FullWidth;
    // FullWidth is -1, which is no usable width, so 0 is stored and fullWidth has to be checked
    // before widthDp is used.
    a.widthDp = a.fullWidth ? 0 : b.size.Width;
    // This is 0 for a size made by CurrentOrientationAnchoredAdaptive.
    a.heightDp = b.size.Height;
    a.adaptive = b.size.Adaptive;
    a.loaded = b.loaded;
    a.shown = b.shown;
    out.push_back(a);
  }
  return out;
}

// With several views of the same SDK and format, the first in the list decides.
std::string AdViewState(const std::vector<AdViewOnScreen>& views, const std::string& sdk, const std::string& format) {
  for (const AdViewOnScreen& v : views)
    if (v.sdk == sdk && v.format == format) return v.State();
  return "none";
}

// A width of 360 gives 360 * 50 / 320 = 56, and on a screen 800 tall the limit is 120, so 56
// stands. A width of 728 gives 113, clamped to 90, and a screen 400 tall lowers it to 60. On a
// screen 320 tall the limit is 48, but the outer max keeps the height at 50.
int AdaptiveBannerHeight(int widthDp, int screenHeightDp) {
  const int byWidth = std::clamp(widthDp * 50 / 320, 50, 90);
  return std::max(50, std::min(byWidth, screenHeightDp * 15 / 100));
}

bool ClickAdView(mediation::LocalMediationSdk& m, direct::LocalDirectSdk& d, const AdViewOnScreen& view) {
  if (!view.visible()) return false;
  if (view.sdk == "mediation")
    return m.ClickAdView(view.format == "mrec" ? mediation::AdFormat::Mrec : mediation::AdFormat::Banner, view.unit);
  return d.ClickBanner(view.format == "big_banner" ? direct::AdFormat::BigBanner : direct::AdFormat::Banner, view.unit);
}

}  // namespace dovra::ads
