#include "app/ui_painter.h"

#include <gtest/gtest.h>

#include "app/dev_overlay.h"
#include "engine/runtime/runtime.h"

namespace dovra::app {
namespace {

// Text layout needs a font, not a GPU: ImGui's built-in font, built on the CPU.
class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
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
  const float box = Width("Destroy three enemies") + 1.0f;
  const auto lines = UiPainter::WrapLines(*font, 13.0f, text, box);
  EXPECT_EQ(lines, (std::vector<std::string>{"Destroy three enemies", "within two minutes", "Good luck"}));
  for (const auto& l : lines) EXPECT_LE(Width(l), box);
}

TEST_F(TextLayout, AWordWiderThanTheBoxStillShows) {
  const auto lines = UiPainter::WrapLines(*font, 13.0f, "Unbreakable", 5.0f);
  std::string joined;
  for (const auto& l : lines) joined += l;
  EXPECT_EQ(joined, "Unbreakable");
  EXPECT_EQ(UiPainter::WrapLines(*font, 13.0f, "a\n\nb", 100.0f), (std::vector<std::string>{"a", "", "b"}));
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

}  // namespace
}  // namespace dovra::app
