// Screenshots of every screen a player sees, at a 16:9 and a 4:3 window: the menu, the garage,
// the level grid, the HUD of each gameplay scene and the helicopter demo. The real executable runs under the
// offscreen driver; a headless session of the same scene at the same size gives where each
// element lies. A screenshot must not be blank, its icons must show where the layout puts them
// (the picture's opaque, flat parts in their colours), and the controls of one layer must
// neither touch each other nor leave the window.
//
// DOVRA_SCREENSHOT_DIR=<folder> keeps the screenshots there (docs/screenshots is made so).
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/banner_overlay.h"
#include "app/game_session.h"
#include "engine/platform/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Vec4 At(int x, int y) const {  // from the top-left corner
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }
  static std::optional<Picture> Load(const fs::path& file) {
    Picture p;
    int n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &p.width, &p.height, &n, 4);
    if (!px) return std::nullopt;
    p.rgba.assign(px, px + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(px);
    return p;
  }
};

// How well an icon shows in a screenshot over `r` (window pixels, origin top-left): of the
// screen pixels whose footprint in the picture is opaque and of one colour, the share that
// shows that colour times the tint, under the see-through `veils` painted over it. `considered` says how many pixels could be judged.
float Largest(Vec3 v) { return std::max({v.x, v.y, v.z}); }

struct Match {
  int considered = 0, matched = 0;
  float share() const { return considered ? static_cast<float>(matched) / static_cast<float>(considered) : 0.0f; }
};
Match IconShows(const Picture& shot, const Picture& icon, Vec4 tint, const std::vector<Vec4>& veils, float x0, float y0, float x1,
                float y1) {
  Match m;
  const float sx = static_cast<float>(icon.width) / (x1 - x0), sy = static_cast<float>(icon.height) / (y1 - y0);
  for (int y = static_cast<int>(std::ceil(y0)); y < static_cast<int>(y1); ++y)
    for (int x = static_cast<int>(std::ceil(x0)); x < static_cast<int>(x1); ++x) {
      if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
      // The picture pixels under this screen pixel, one more on each side for the filtering.
      const int u0 = static_cast<int>((x - x0) * sx) - 1, u1 = static_cast<int>((x + 1 - x0) * sx) + 1;
      const int v0 = static_cast<int>((y - y0) * sy) - 1, v1 = static_cast<int>((y + 1 - y0) * sy) + 1;
      if (u0 < 0 || v0 < 0 || u1 >= icon.width || v1 >= icon.height) continue;
      Vec3 lo(1), hi(0), sum(0);
      bool opaque = true;
      for (int v = v0; v <= v1 && opaque; ++v)
        for (int u = u0; u <= u1; ++u) {
          const Vec4 c = icon.At(u, v);
          if (c.w < 0.98f) {
            opaque = false;
            break;
          }
          lo = glm::min(lo, Vec3(c));
          hi = glm::max(hi, Vec3(c));
          sum += Vec3(c);
        }
      if (!opaque || Largest(hi - lo) > 0.08f) continue;
      Vec3 want = sum / static_cast<float>((u1 - u0 + 1) * (v1 - v0 + 1)) * Vec3(tint);
      for (const Vec4& v : veils) want = want * (1 - v.w) + Vec3(v) * v.w;
      ++m.considered;
      if (Largest(glm::abs(Vec3(shot.At(x, y)) - want)) < 0.12f) ++m.matched;
    }
  return m;
}

struct Size {
  int width, height;
};

struct View {
  const char* name;
  const char* scene;  // --scene, or null for the mode's own scene (as the menu opens it)
  int mode, level;    // --mode/--level, -1: none
  // Buttons pressed on the way, each once it can be pressed.
  std::vector<const char*> taps;
  double after;                    // earliest screenshot, seconds
  std::vector<const char*> icons;  // objects whose Image picture must show
};

void PrintTo(const View& v, std::ostream* os) { *os << v.name; }
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

const char* const kDrone = "Levels_Manager/PlayerDrone/CameraRig/DroneCamera/AimCanvas/TouchPanel/ZoomButton/Icon";
const char* const kFreeDrone = "FreeModeEnemyManager/PlayerDrone/CameraRig/DroneCamera/AimCanvas/TouchPanel/ZoomButton/Icon";
const std::vector<const char*> kHud = {
    "Canvas/HUD/CoinIcon",
    "Canvas/HUD/HealthImage",
    "Canvas/HUD/KilledEnemyText/Icon",
    "Canvas/HUD/PauseButton/Icon",
    "Canvas/IntractableUI/WeaponPanel/WeaponButton0/Icon",
    "Canvas/IntractableUI/WeaponPanel/WeaponButton4/Lock/Padlock",
    "Canvas/IntractableUI/WeaponPanel/ViewFilterButton/Icon",
};
std::vector<const char*> With(std::vector<const char*> v, std::initializer_list<const char*> more) {
  v.insert(v.end(), more);
  return v;
}
constexpr const char* kFire = "Canvas/IntractableUI/WeaponPanel/FireButton/Icon";  // the tutorial brings it later
constexpr const char* kContinue = "Canvas/ObjectivePanel/TopToContinue";

const View kViews[] = {
    {"Menu", "A_DovraMainMenu", -1, -1, {}, 3.0,
     {"Canvas/CoinBar/Coin", "Canvas/CoinBar/GetCoinsButton/Icon", "Canvas/MainPanel/DailyReward/Day2/Lock/Padlock"}},
    {"Garage", "A_DovraMainMenu", -1, -1, {"Canvas/MainPanel/PlayButton", "Canvas/ModePanel/Mode/Mode0"}, 3.0,
     {"Canvas/CoinBar/Coin", "Canvas/GaragePanel/Thumbs/Thumb1/Lock/Padlock"}},
    {"LevelGrid", "A_DovraMainMenu", -1, -1,
     {"Canvas/MainPanel/PlayButton", "Canvas/ModePanel/Mode/Mode0", "Canvas/GaragePanel/BattleButton"}, 3.0,
     {"Canvas/CoinBar/Coin", "Canvas/LevelPanel/Grid/Level2/Lock/Padlock"}},
    {"Level1", nullptr, 0, 0, {kContinue}, 3.0, With(kHud, {"Canvas/HUD/TimeBar/Icon", kDrone})},
    {"Level2", nullptr, 1, 0, {kContinue}, 3.0, With(kHud, {"Canvas/HUD/TimeBar/Icon", kFire, kDrone})},
    {"Level3", nullptr, 2, 0, {kContinue}, 3.0, With(kHud, {"Canvas/HUD/TimeBar/Icon", kFire, kDrone})},
    {"FreeMode1", "FreeMode1", 3, -1, {kContinue}, 3.0, With(kHud, {kFire, kFreeDrone})},
    {"FreeMode2", "FreeMode2", 3, -1, {kContinue}, 3.0, With(kHud, {kFire, kFreeDrone})},
    {"HeliDemo", "ZidoziVO", -1, -1, {}, 2.0, {}},
};

// A first launch without the introduction video and with the garage on the way to a level. No
// banner fills: a banner box would move the interface (app/banner_overlay.h) away from where
// the headless session lays it out.
constexpr const char* kServices = R"({"cloud": {"values": {"Is_Show_Video_CutScene": false, "is_show_garage_panel": true}},
  "mediation": {"banner": {"fill": false}, "mrec": {"fill": false}},
  "direct": {"banner": {"fill": false}, "big_banner": {"fill": false}}})";

class UiScreenshot : public ::testing::TestWithParam<std::tuple<View, Size>> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dovra_ui_shot_" + std::to_string(::getpid()) + "_" + std::string(view().name) + "_" +
                                       std::to_string(size().width));
    fs::create_directories(dir);
    std::ofstream(dir / "services.json") << kServices;
  }
  void TearDown() override { fs::remove_all(dir); }
  const View& view() const { return std::get<0>(GetParam()); }
  const Size& size() const { return std::get<1>(GetParam()); }

  std::string SceneArgs() const {
    std::string a = view().scene ? std::string("--scene ") + view().scene : std::string();
    if (view().mode >= 0) a += " --mode " + std::to_string(view().mode);
    if (view().level >= 0) a += " --level " + std::to_string(view().level);
    return a + " --services " + (dir / "services.json").string();
  }

  std::optional<Picture> Run(const std::string& taps, double after) {
    const fs::path png = dir / "shot.png";
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 " +
                            std::string(DOVRA_APP_EXE) + " " + SceneArgs() + taps + " --size " + std::to_string(size().width) +
                            "x" + std::to_string(size().height) + " --prefs " + (dir / "prefs.db").string() + " --screenshot " +
                            png.string() + " --after " + std::to_string(after) + " > " + (dir / "out.txt").string() +
                            " 2>&1";
    if (std::system(cmd.c_str()) != 0) {
      std::ifstream out(dir / "out.txt");
      ADD_FAILURE() << cmd << "\n" << std::string(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
      return std::nullopt;
    }
    if (const char* keep = std::getenv("DOVRA_SCREENSHOT_DIR"))
      fs::copy_file(png, fs::path(keep) / (std::string(view().name) + "_" + std::to_string(size().width) + "x" +
                                           std::to_string(size().height) + ".png"),
                    fs::copy_options::overwrite_existing);
    return Picture::Load(png);
  }

  fs::path dir;
};

bool Control(const GameObject& o) { return o.GetComponent<Button>() || o.GetComponent<EventTrigger>(); }
bool Inside(const GameObject& o, const GameObject& ancestor) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

TEST_P(UiScreenshot, ShowsItsIconsWhereTheLayoutPutsThemAndKeepsItsControlsApart) {
  const View& s = view();
  const int w = size().width, h = size().height;
  // The layout, from a headless session of the same scene at the same size.
  Options o;
  if (s.scene) o.scene = s.scene;
  o.mode = s.mode;
  o.level = s.level;
  o.services = (dir / "services.json").string();
  o.prefs = (dir / "headless_prefs.db").string();
  GameSession session(o);
  ASSERT_TRUE(session.ok()) << session.error();
  Runtime& rt = session.rt();
  rt.log().SetConsoleEnabled(false);
  rt.Get<dovra::Screen>().SetSize(w, h);
  ASSERT_TRUE(session.OpenFirstScene()) << session.error();
  constexpr double kStep = 1.0 / 60, kGiveUp = 60.0;
  double t = 0;
  BannerOverlay banners(rt);  // the window keeps the controls clear of banner ads, so do we
  auto step = [&](double seconds) {
    for (double end = t + seconds; t < end; t += kStep) {
      rt.Frame(kStep);
      banners.Update(w, h);
    }
  };
  const UiSystem& ui = rt.Get<UiSystem>();

  // The buttons on the way, pressed half a second after they can be; the window gets the same
  // presses at the same times as taps at their centres.
  std::string taps;
  for (const char* path : s.taps) {
    GameObject* obj = rt.Find(path);
    ASSERT_TRUE(obj) << path;
    Button* b = obj->GetComponent<Button>();
    ASSERT_TRUE(b) << path;
    while (!(obj->activeInHierarchy() && b->interactable) && t < kGiveUp) step(kStep);
    ASSERT_LT(t, kGiveUp) << path << " never shows";
    step(0.5);
    const Vec2 c = ui.ScreenRect(*obj).center();
    // Again a little later, for a window that runs behind the headless clock (a busy machine);
    // what lies there afterwards takes no harm from a tap.
    for (double late : {0.0, 1.2, 2.4}) {
      std::ostringstream tap;
      tap << " --tap " << static_cast<int>(c.x) << "," << static_cast<int>(h - c.y) << "," << t + late;
      taps += tap.str();
    }
    ASSERT_TRUE(b->Click()) << path;
  }

  // The icons, and a moment at which all of them have shown with nothing over them for five
  // seconds (so the window's timing does not matter): the screenshot is taken in its middle.
  struct Icon {
    const GameObject* obj;
    std::string path;
    Rect rect;
    Vec4 tint;
    std::optional<Picture> picture;
  };
  std::vector<Icon> icons;
  for (const char* path : s.icons) {
    const GameObject* obj = rt.Find(path);
    ASSERT_TRUE(obj) << path;
    const Image* img = obj->GetComponent<Image>();
    ASSERT_TRUE(img && !img->sprite.empty()) << path << " has no picture";
    icons.push_back({obj, path, ui.ScreenRect(*obj), img->color, Picture::Load(fs::path(DOVRA_CONTENT_DIR) / img->sprite)});
    ASSERT_TRUE(icons.back().picture) << img->sprite;
  }
  // A picture's alpha at its centre (rings and frames let through what lies under them).
  auto centreAlpha = [pictures = std::map<std::string, float>()](const std::string& sprite) mutable {
    auto [it, added] = pictures.try_emplace(sprite, 1.0f);
    if (added)
      if (const auto pic = Picture::Load(fs::path(DOVRA_CONTENT_DIR) / sprite)) it->second = pic->At(pic->width / 2, pic->height / 2).w;
    return it->second;
  };
  // Each icon shows when it is drawn where it was the frame before with nothing over its centre
  // but light veils (plain, mostly see-through images: their colour is blended into what the
  // icon must show).
  std::string hidden;
  std::vector<std::vector<Vec4>> veils(icons.size());
  auto allShow = [&] {
    const auto items = ui.DrawList();
    for (size_t i = 0; i < icons.size(); ++i) {
      const Icon& ic = icons[i];
      veils[i].clear();
      auto at = std::find_if(items.begin(), items.end(), [&](const UiDrawItem& it) { return it.object == ic.obj; });
      if (at == items.end()) {
        hidden = ic.path + " is not drawn";
        return false;
      }
      if (at->rect.min != ic.rect.min || at->rect.max != ic.rect.max) {  // moved (a banner came or went)
        icons[i].rect = at->rect;
        hidden = ic.path + " moves";
        return false;
      }
      for (auto above = at + 1; above != items.end(); ++above) {
        if (above->kind != UiDrawItem::Image || above->color.w <= 0.01f || !above->rect.Contains(at->rect.center()) ||
            Inside(*above->object, *ic.obj) || (!above->sprite.empty() && centreAlpha(above->sprite) < 0.1f))
          continue;
        if (!above->sprite.empty() || above->color.w > 0.5f) {
          hidden = ic.path + " lies under " + above->object->name;
          return false;
        }
        veils[i].push_back(above->color);
      }
    }
    return true;
  };
  step(std::max(0.0, s.after - t) + 2.4);  // past the last tap
  double shownSince = -1;
  while (t < kGiveUp) {
    if (!allShow()) shownSince = -1;
    else if (shownSince < 0) shownSince = t;
    else if (t - shownSince >= 5.0) break;
    step(kStep);
  }
  ASSERT_LT(t, kGiveUp) << "the icons never show for five seconds: " << hidden;
  const double shotAt = icons.empty() ? t : shownSince + 2.5;

  // The controls of one layer keep a gap and stay in the window.
  std::vector<UiDrawItem> items = ui.DrawList();
  std::vector<const UiDrawItem*> controls;
  for (const UiDrawItem& it : items)
    if (it.kind == UiDrawItem::Image && it.object && Control(*it.object) && it.color.w > 0.05f) controls.push_back(&it);
  for (size_t i = 0; i < controls.size(); ++i) {
    const UiDrawItem& a = *controls[i];
    EXPECT_TRUE(a.rect.min.x >= -0.5f && a.rect.min.y >= -0.5f && a.rect.max.x <= w + 0.5f && a.rect.max.y <= h + 0.5f)
        << a.object->name << " leaves the window";
    for (size_t k = i + 1; k < controls.size(); ++k) {
      const UiDrawItem& b = *controls[k];
      if (a.sortingOrder != b.sortingOrder || Inside(*a.object, *b.object) || Inside(*b.object, *a.object)) continue;
      const bool apart = a.rect.max.x + 2 <= b.rect.min.x || b.rect.max.x + 2 <= a.rect.min.x ||
                         a.rect.max.y + 2 <= b.rect.min.y || b.rect.max.y + 2 <= a.rect.min.y;
      EXPECT_TRUE(apart) << a.object->name << " and " << b.object->name << " touch";
    }
  }

  const auto shot = Run(taps, shotAt);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, w);
  ASSERT_EQ(shot->height, h);
  std::set<uint32_t> colours;  // not blank: many colours
  for (size_t i = 0; i < shot->rgba.size(); i += 4)
    colours.insert((shot->rgba[i] >> 3) << 10 | (shot->rgba[i + 1] >> 3) << 5 | (shot->rgba[i + 2] >> 3));
  EXPECT_GT(colours.size(), 40u) << "a blank screen";
  for (size_t i = 0; i < icons.size(); ++i) {
    const Icon& ic = icons[i];
    const Match m = IconShows(*shot, *ic.picture, ic.tint, veils[i], ic.rect.min.x, h - ic.rect.max.y, ic.rect.max.x, h - ic.rect.min.y);
    EXPECT_GE(m.considered, 10) << ic.path << " is too small to judge";
    EXPECT_GE(m.share(), 0.8f) << ic.path << ": " << m.matched << " of " << m.considered << " pixels show the icon";
  }
}

std::string Name(const ::testing::TestParamInfo<std::tuple<View, Size>>& p) {
  return std::string(std::get<0>(p.param).name) + "_" + std::to_string(std::get<1>(p.param).width) + "x" +
         std::to_string(std::get<1>(p.param).height);
}

INSTANTIATE_TEST_SUITE_P(Screens, UiScreenshot, ::testing::Combine(::testing::ValuesIn(kViews),
                                                                  ::testing::Values(Size{1280, 720}, Size{800, 600})),
                         Name);

}  // namespace
}  // namespace dovra::app
