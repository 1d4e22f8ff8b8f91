/*
 * Checks interface layout and painting on the CPU, with ImGui's built-in font and draw lists but
 * no window. Line wrapping, nine-slice geometry and the interface scale are compared with worked
 * values. The painter tests run a whole ImGui frame, then count its blended pixels and compare the
 * colour at chosen points with blending the items one by one. A full-screen layer can move out of
 * the triangles into the painter's world tint, so geometry and tint have to be read together after
 * the same Paint.
 */
#include "app/ui_painter.h"

#include <gtest/gtest.h>

#include <optional>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/component_wise.hpp>
#include <nlohmann/json.hpp>

#include "app/dev_overlay.h"
#include "app/ui_overdraw.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra::app {
namespace {

// Text layout needs a font, not a GPU: ImGui's built-in font, built on the CPU.
class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The context owns the font atlas, so this pointer is good only until TearDown. Glyph widths
    // exist once Build has run, which is why it comes before any measuring.
    font = io.Fonts->AddFontDefault();
    io.Fonts->Build();
  }
  void TearDown() override { ImGui::DestroyContext(ctx); }
  float Width(const std::string& s) const { return font->CalcTextSizeA(13.0f, 1e9f, 0.0f, s.c_str()).x; }

  ImGuiContext* ctx = nullptr;
  ImFont* font = nullptr;
};

TEST_F(TextLayout, WrapsAtWordsInsideTheBoxAndKeepsLineBreaks) {
  const std::string text = "Destroy three enemies within two minutes\nGood luck";
  // One pixel wider than the first three words, so "within" has to move to the next line; the
  // break before "Good luck" comes from the text itself.
  const float box = Width("Destroy three enemies") + 1.0f;
  const auto lines = UiPainter::WrapLines(*font, 13.0f, text, box);
  EXPECT_EQ(lines, (std::vector<std::string>{"Destroy three enemies", "within two minutes", "Good luck"}));
  for (const auto& l : lines) EXPECT_LE(Width(l), box);
}

TEST_F(TextLayout, AWordWiderThanTheBoxStillShows) {
  const auto lines = UiPainter::WrapLines(*font, 13.0f, "Unbreakable", 5.0f);
  // Joining the pieces accepts a split at any character but fails if one is lost.
  std::string joined;
  for (const auto& l : lines) joined += l;
  EXPECT_EQ(joined, "Unbreakable");
  EXPECT_EQ(UiPainter::WrapLines(*font, 13.0f, "a\n\nb", 100.0f), (std::vector<std::string>{"a", "", "b"}));
}

struct SliceCase {
  const char* what;
  ImVec2 a, b;
  float edge;          // corner size on the screen
  float wantEdge;      // after fitting into the rectangle
  float wantU, wantV;  // picture corner, 0..1
};

// In the thin row a height of 10 leaves 5 for each corner instead of 12, and the width of 100 does
// not matter: both axes shrink alike. The picture corner is cropped by the same 5/12, from 16
// pixels to about 6.67, giving u = 0.104 and v = 0.208, so its scale on the screen stays the same.
TEST(NineSlice, KeepsTheCornersAndShrinksThemToFitASmallRectangle) {
  // A 64x32 picture with 16-pixel corners.
  const SliceCase cases[] = {
      {"wide button", {10, 20}, {210, 80}, 12, 12, 0.25f, 0.5f},
      {"thinner than two corners", {0, 0}, {100, 10}, 12, 5, 16.0f * 5 / 12 / 64, 16.0f * 5 / 12 / 32},
      {"empty", {5, 5}, {5, 5}, 12, 0, 0, 0},
  };
  for (const SliceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = NineSlice(c.a, c.b, c.edge, 16, 64, 32);
    // The pieces tile the rectangle: outer edges on its edges, neighbours touching.
    EXPECT_FLOAT_EQ(p[0].a.x, c.a.x);
    EXPECT_FLOAT_EQ(p[0].a.y, c.a.y);
    EXPECT_FLOAT_EQ(p[8].b.x, c.b.x);
    EXPECT_FLOAT_EQ(p[8].b.y, c.b.y);
    // Pieces are numbered row by row, from p[0] at corner a to p[8] at corner b. The first check
    // walks along row r, the second down column r; k stops at 1 because the last piece has no
    // further neighbour.
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 2; ++k) {
        EXPECT_FLOAT_EQ(p[r * 3 + k].b.x, p[r * 3 + k + 1].a.x);
        EXPECT_FLOAT_EQ(p[k * 3 + r].b.y, p[(k + 1) * 3 + r].a.y);
      }
    EXPECT_NEAR(p[0].b.x - p[0].a.x, c.wantEdge, 1e-4f) << "corner width";
    EXPECT_NEAR(p[0].b.y - p[0].a.y, c.wantEdge, 1e-4f) << "corner height";
    EXPECT_NEAR(p[0].uvB.x, c.wantU, 1e-5f);
    EXPECT_NEAR(p[0].uvB.y, c.wantV, 1e-5f);
    EXPECT_NEAR(p[8].uvA.x, 1 - c.wantU, 1e-5f);
    EXPECT_FLOAT_EQ(p[8].uvB.x, 1.0f);
    EXPECT_FLOAT_EQ(p[8].uvB.y, 1.0f);
  }
}

TEST(NineSlice, TheTableKeepsGoodEntriesAndNamesTheBadOnes) {
  std::vector<std::string> errors;
  // One good entry survives its bad neighbours: a zero border, a missing size and a value that is
  // not an object give one error each, while "_doc" gives none. The parser keeps keys sorted, so
  // flat.png is reported first.
  const auto table = ReadNineSliceTable(nlohmann::json::parse(R"({
    "_doc": "notes are skipped",
    "ui/skin/button.png": {"border": 22, "size": 11},
    "ui/skin/flat.png": {"border": 0, "size": 11},
    "ui/skin/nosize.png": {"border": 8},
    "ui/skin/text.png": "big"
  })"), errors);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_FLOAT_EQ(table.at("ui/skin/button.png").border, 22);
  EXPECT_FLOAT_EQ(table.at("ui/skin/button.png").size, 11);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("ui/skin/flat.png"), std::string::npos);
  errors.clear();
  EXPECT_TRUE(ReadNineSliceTable(nlohmann::json::array(), errors).empty());
  EXPECT_EQ(errors.size(), 1u);
}

TEST(UiScale, FollowsTheTighterSideOfTheWindow) {
  EXPECT_FLOAT_EQ(UiScale(1280, 720), 1.0f);
  // The smaller ratio to 1280x720 wins: 800/1280 = 0.625 against 600/720 = 0.833. A window without
  // a size gives 1, not 0.
  EXPECT_FLOAT_EQ(UiScale(800, 600), 0.625f);
  EXPECT_FLOAT_EQ(UiScale(2560, 1080), 1.5f);
  EXPECT_FLOAT_EQ(UiScale(0, 0), 1.0f);
}

TEST(DevOverlay, KeepsTheLastLogAndAnalyticsLines) {
  Runtime rt;
  rt.log().SetConsoleEnabled(false);
  DevOverlay overlay(rt);
  for (size_t i = 0; i < DevOverlay::kKeptLines + 5; ++i) rt.log().Warning("line " + std::to_string(i));
  ASSERT_EQ(overlay.logLines().size(), DevOverlay::kKeptLines);
  EXPECT_EQ(overlay.logLines().front(), "warning: line 5");
  EXPECT_EQ(overlay.logLines().back(), "warning: line " + std::to_string(DevOverlay::kKeptLines + 4));
  overlay.AddAnalytics(R"({"name":"level_start"})");
  EXPECT_EQ(overlay.analyticsLines().back(), R"({"name":"level_start"})");
}

// What the painter lays over a 1280x720 world of one colour. Runs ImGui's frame on the CPU;
// no item here needs a texture uploaded.
class InterfaceOverdraw : public ::testing::Test {
 protected:
  static constexpr float kW = 1280, kH = 720;
  void SetUp() override {
    ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kW, kH);
    fonts.overlay = io.Fonts->AddFontDefault();
    fonts.sizes = {fonts.overlay};
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Called to build the atlas, which a frame needs before it can begin; the returned pixels are
    // not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    rt.log().SetConsoleEnabled(false);
    video = rt.CreateObject("Video");
  }
  void TearDown() override { ImGui::DestroyContext(ctx); }

  static UiDrawItem Box(float x0, float y0, float x1, float y1, Vec4 color) {
    UiDrawItem d;
    d.rect = Rect{Vec2(x0, y0), Vec2(x1, y1)};
    d.color = color;
    return d;
  }
  static UiDrawItem Screen(Vec4 color) { return Box(0, 0, kW, kH, color); }

  // Paints `items` and returns the blended pixels; `drawn` keeps the frame's geometry.
  double Paint(const std::vector<UiDrawItem>& items) {
    ImGui::NewFrame();
    painter.Paint(*ImGui::GetBackgroundDrawList(), items, {}, kW, kH);
    ImGui::Render();
    // ImGui owns this data and reuses it in the next frame, so Shown describes only the latest
    // Paint.
    drawn = ImGui::GetDrawData();
    return BlendedPixels(*drawn, kW, kH);
  }

  // The colour at a screen point (origin bottom-left) once the painted triangles are blended
  // over the world as the renderer shades it (the painter's world tint applied).
  Vec3 Shown(Vec2 at) const {
    const Vec4 t = painter.worldTint();
    Vec3 c = glm::mix(kWorld, Vec3(t), t.w);
    const ImVec2 p(at.x, kH - at.y);
    for (int l = 0; l < drawn->CmdListsCount; ++l) {
      const ImDrawList& dl = *drawn->CmdLists[l];
      for (const ImDrawCmd& cmd : dl.CmdBuffer)
        for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
          const ImDrawVert* v = dl.VtxBuffer.Data + cmd.VtxOffset;
          const ImDrawIdx* idx = dl.IdxBuffer.Data + cmd.IdxOffset + i;
          const ImVec2 a = v[idx[0]].pos, b = v[idx[1]].pos, d = v[idx[2]].pos;
          // The sign tells on which side of an edge p lies. Three equal signs mean inside, for
          // either winding. Zero counts as inside too, so choose sample points off the edge two
          // triangles share, or both would blend there.
          auto side = [&](ImVec2 s, ImVec2 e) { return (e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x); };
          const float s0 = side(a, b), s1 = side(b, d), s2 = side(d, a);
          if (!((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))) continue;
          // One vertex speaks for the whole triangle, which holds for plain boxes only; textures
          // and clip rectangles are not looked at.
          const ImVec4 col = ImGui::ColorConvertU32ToFloat4(v[idx[0]].col);
          c = glm::mix(c, Vec3(col.x, col.y, col.z), col.w);
        }
    }
    return c;
  }
  // The same point with every item blended over the world in turn, as plain layers.
  static Vec3 Layered(const std::vector<UiDrawItem>& items, Vec2 at) {
    Vec3 c = kWorld;
    for (const UiDrawItem& it : items)
      if (it.rect.Contains(at)) c = glm::mix(c, glm::clamp(Vec3(it.color), Vec3(0.0f), Vec3(1.0f)), std::clamp(it.color.w, 0.0f, 1.0f));
    return c;
  }

  static constexpr Vec3 kWorld{0.2f, 0.5f, 0.8f};
  ImGuiContext* ctx = nullptr;
  // The order matters: members are built from top to bottom, textures needs rt, and painter needs
  // textures and fonts.
  UiFonts fonts;
  Runtime rt;
  TextureCache textures{rt.assets(), rt.log()};
  UiPainter painter{textures, fonts};
  GameObject* video = nullptr;
  ImDrawData* drawn = nullptr;
};

TEST_F(InterfaceOverdraw, BlendsOnlyWhatShowsAndLooksAsLayersWould) {
  const Vec4 red{0.9f, 0.1f, 0.1f, 0.8f}, blue{0.1f, 0.2f, 0.9f, 0.9f}, filter{0.45f, 0.45f, 0.45f, 0.35f};
  UiDrawItem silent = Box(0, 0, 600, 100, {1, 1, 1, 0.0f});
  silent.kind = UiDrawItem::Text;
  silent.text = "nothing to see";
  silent.fontSize = 40;
  UiDrawItem picture = Box(100, 100, 300, 300, {1, 1, 1, 0.8f});
  picture.object = video;
  struct Case {
    const char* name;
    std::vector<UiDrawItem> items;
    double blended;   // pixels
    float worldTint;  // alpha the world takes
  };
  // Each box covers 200x200 = 40000 pixels. The filter between two boxes adds none, as it becomes
  // a world tint of 0.35, and the red box below it must carry the filter in its own colour to
  // match the layers. With a 0.6 cover on top, 0.65 * 0.4 = 0.26 of the world remains, so the tint
  // is 0.74. An opaque cover removes the red box and leaves the blue one. Over a picture the
  // filter has to be painted for real, adding 1280 * 720 pixels, and the tint stays 0.
  const std::vector<Case> cases = {
      {"transparent panels and text", {Screen({0, 0, 0, 0}), Screen({0, 0, 0, 0.001f}), silent}, 0, 0},
      {"a view filter between boxes", {Box(100, 100, 300, 300, red), Screen(filter), Box(200, 200, 400, 400, blue)}, 80000, 0.35f},
      {"a dimming cover over a filter", {Box(100, 100, 300, 300, red), Screen(filter), Screen({0, 0, 0, 0.6f})}, 40000, 1 - 0.65f * 0.4f},
      {"an opaque cover", {Box(100, 100, 300, 300, red), Screen({0.1f, 0.1f, 0.1f, 1}), Box(200, 200, 400, 400, blue)}, 40000, 1},
      {"a filter over a picture", {picture, Screen(filter)}, 40000 + kW * kH, 0},
  };
  // The key is the name given to the object in SetUp. The frame is never sent to a GPU, so no
  // uploaded texture is needed.
  painter.surfaces["Video"] = Texture{7, 2, 2};
  for (const Case& c : cases) {
    // Paint has to run first, because the tint and Shown read what it leaves behind.
    EXPECT_NEAR(Paint(c.items), c.blended, 1.0) << c.name;
    EXPECT_NEAR(painter.worldTint().w, c.worldTint, 1e-5) << c.name;
    if (c.items.front().object) continue;  // a picture's colours are not plain
    // With both boxes present these points hit red alone, the overlap, blue alone and bare world.
    // The tolerance of 1.5 steps of 255 leaves room for vertex colours being rounded to 8 bits.
    for (Vec2 at : {Vec2(150, 150), Vec2(250, 250), Vec2(350, 350), Vec2(800, 600)})
      EXPECT_LE(glm::compMax(glm::abs(Shown(at) - Layered(c.items, at))), 1.5f / 255) << c.name << " at " << at.x << ", " << at.y;
  }
}

TEST(BlendedPixels, CountsTrianglesInsideTheirClipAndTheScreen) {
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGui::GetIO().Fonts->AddFontDefault();
  ImGui::GetIO().Fonts->Build();
  // A list filled outside a frame: it borrows the context's shared data, and the reset gives it a
  // first command to draw into.
  ImDrawList dl(ImGui::GetDrawListSharedData());
  dl._ResetForNewFrame();
  dl.PushClipRect(ImVec2(0, 0), ImVec2(100, 100));
  dl.AddRectFilled(ImVec2(-50, 10), ImVec2(50, 30), IM_COL32_WHITE);                        // half off the screen
  dl.AddTriangleFilled(ImVec2(0, 50), ImVec2(40, 50), ImVec2(0, 90), IM_COL32_WHITE);     // 800
  dl.PushClipRect(ImVec2(60, 0), ImVec2(80, 100));
  dl.AddRectFilled(ImVec2(50, 60), ImVec2(90, 70), IM_COL32_WHITE);                       // 20 of 40 wide
  // The first box keeps x from 0 to 50 and 20 rows, 1000 pixels; the last keeps x from 60 to 80
  // and 10 rows, 200. With the triangle's 800 that makes 2000. A screen 70 wide cuts only the last
  // box, to 100.
  EXPECT_NEAR(BlendedPixels(dl, 100, 100), 50 * 20 + 800 + 20 * 10, 1e-3);
  EXPECT_NEAR(BlendedPixels(dl, 70, 100), 50 * 20 + 800 + 10 * 10, 1e-3);  // a narrower screen
  ImGui::DestroyContext(ctx);
}

}  // namespace
}  // namespace dovra::app
