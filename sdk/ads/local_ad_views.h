#pragma once
// The banners and medium rectangles of both ad stand-ins, as the phone's screen would show
// them: for the desktop game's drawing and the scenario runner's `ad_view.SDK.FORMAT`
// expectations. Sizes are in density-independent pixels (dp), anchors in the screen's corners
// and edges.
#include <string>
#include <vector>

namespace dovra::mediation {
class LocalMediationSdk;
}
namespace dovra::direct {
class LocalDirectSdk;
}

namespace dovra::ads {

enum class ViewAnchor { TopCenter, BottomCenter, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdViewOnScreen {
  std::string sdk;     // "mediation" or "direct"
  std::string format;  // the settings key: "banner", "mrec", "big_banner"
  std::string unit;
  ViewAnchor anchor = ViewAnchor::TopCenter;
  int widthDp = 320, heightDp = 50;
  bool fullWidth = false;  // as wide as the screen
  bool adaptive = false;   // the height follows the width (anchored adaptive)
  bool loaded = false, shown = false;

  bool visible() const { return loaded && shown; }
  // "loading" (created, no ad in it yet), "hidden" or "shown".
  std::string State() const;
};

std::vector<AdViewOnScreen> LocalAdViews(const mediation::LocalMediationSdk& m, const direct::LocalDirectSdk& d);

// The state of the view of that SDK and format: "none" when there is none, else State().
std::string AdViewState(const std::vector<AdViewOnScreen>& views, const std::string& sdk, const std::string& format);

// The height (dp) of an anchored adaptive banner `widthDp` wide on a screen `screenHeightDp`
// tall: 50 to 90 dp, at most 15 % of the screen's height.
int AdaptiveBannerHeight(int widthDp, int screenHeightDp);

// The player taps the view: its SDK's clicked notification. False when it is not visible.
bool ClickAdView(mediation::LocalMediationSdk& m, direct::LocalDirectSdk& d, const AdViewOnScreen& view);

}  // namespace dovra::ads
