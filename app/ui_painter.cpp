/*
 * Turns the interface's items and the immediate-mode commands into one back-to-front list and
 * draws it into an ImGui draw list. Paint first drops what an opaque screen panel hides, then
 * works out which screen panels can become a tint, and only then paints item by item. The tint
 * reaches the drawing through tint_, which Color applies, so the painting methods must take their
 * colours from Color and not from Col. Picture sizes depend on scale_, which Paint sets first.
 * Fonts must be loaded before any text is painted.
 */
#include "app/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"

namespace dovra::app {

namespace {

ImU32 Col(Vec4 c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f),
                                               std::clamp(c.z, 0.0f, 1.0f), std::clamp(c.w, 0.0f, 1.0f)));
}

Vec4 Mul(Vec4 a, Vec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

ImTextureID Tex(GLuint id) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)); }

// The point where a ray from the rectangle's centre at `angle` (radians clockwise from up)
// leaves the rectangle.
ImVec2 EdgePoint(ImVec2 a, ImVec2 b, float angle) {
  const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
  const float hx = (b.x - a.x) * 0.5f, hy = (b.y - a.y) * 0.5f;
  const float dx = std::sin(angle), dy = -std::cos(angle);  // ImGui's y grows downwards
  // A direction almost parallel to a pair of sides never reaches them, so its distance is made
  // huge and the other pair decides. In a 100x50 rectangle a quarter turn gives tx = 50 and the
  // middle of the right side.
  const float tx = std::abs(dx) > 1e-6f ? hx / std::abs(dx) : 1e30f;
  const float ty = std::abs(dy) > 1e-6f ? hy / std::abs(dy) : 1e30f;
  const float t = std::min(tx, ty);
  return ImVec2(c.x + dx * t, c.y + dy * t);
}

}  // namespace

std::array<SlicePiece, 9> NineSlice(ImVec2 a, ImVec2 b, float edge, float border, int width, int height) {
  const float w = b.x - a.x, h = b.y - a.y;
  // Corners take at most half the shorter side, so opposite ones never overlap. A 40x20 rectangle
  // with edge 16 gets e = 10 and a shrink of 0.625; a 32-pixel border then shows 20 of its pixels.
  // The inner maximum keeps the clamp's bounds in order for an inverted rectangle.
  const float e = std::clamp(edge, 0.0f, std::max(0.0f, std::min(w, h) * 0.5f));
  // The picture's corner shrinks with the screen's so a squeezed piece is never stretched.
  const float shrink = edge > 0 ? e / edge : 0.0f;
  // Capped at half the picture, so the left and right corners do not take the same pixels.
  const float u = width > 0 ? std::min(0.5f, border * shrink / static_cast<float>(width)) : 0.0f;
  const float v = height > 0 ? std::min(0.5f, border * shrink / static_cast<float>(height)) : 0.0f;
  const float xs[4] = {a.x, a.x + e, b.x - e, b.x}, ys[4] = {a.y, a.y + e, b.y - e, b.y};
  const float us[4] = {0, u, 1 - u, 1}, vs[4] = {0, v, 1 - v, 1};
  std::array<SlicePiece, 9> out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      out[r * 3 + c] = {ImVec2(xs[c], ys[r]), ImVec2(xs[c + 1], ys[r + 1]), ImVec2(us[c], vs[r]), ImVec2(us[c + 1], vs[r + 1])};
  return out;
}

// 1920x1200 gives min(1.5, 1.67) = 1.5. A screen without a size gives 1, which keeps later sizes
// usable.
float UiScale(float screenWidth, float screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return 1.0f;
  return std::min(screenWidth / 1280.0f, screenHeight / 720.0f);
}

bool UiFonts::Load(const std::string& ttfPath) {
  ImGuiIO& io = ImGui::GetIO();
  sizes.clear();
  if (!std::filesystem::exists(ttfPath)) {
    overlay = io.Fonts->AddFontDefault();
    // Both ways out of Load leave at least one font in the list, which For relies on.
    sizes.push_back(overlay);
    return false;
  }
  ImFontConfig cfg;
  cfg.OversampleH = 2;
  overlay = io.Fonts->AddFontFromFileTTF(ttfPath.c_str(), 15.0f, &cfg, io.Fonts->GetGlyphRangesDefault());
  // Must stay ascending, as For takes the first size that fits. The 15-pixel font is the overlay's
  // own, so it is not baked twice.
  for (float px : {15.0f, 26.0f, 44.0f, 72.0f}) {
    ImFontConfig c;
    c.OversampleH = px < 30 ? 2 : 1;
    sizes.push_back(px == 15.0f ? overlay : io.Fonts->AddFontFromFileTTF(ttfPath.c_str(), px, &c, io.Fonts->GetGlyphRangesDefault()));
  }
  return true;
}

ImFont* UiFonts::For(float pixels) const {
  for (ImFont* f : sizes)
    if (f->FontSize >= pixels * 0.95f) return f;
  return sizes.back();
}

std::vector<std::string> UiPainter::WrapLines(const ImFont& font, float pixels, const std::string& text, float wrapWidth) {
  std::vector<std::string> lines;
  const float scale = pixels / font.FontSize;
  size_t start = 0;
  // The <= lets an empty text, or one ending in a line break, yield its last empty line: "a\n"
  // gives "a" and "".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const char* p = text.data() + start;
    const char* e = text.data() + end;
    if (p == e) lines.emplace_back();
    while (p < e) {
      const char* cut = wrapWidth > 0 ? font.CalcWordWrapPositionA(scale, p, e, wrapWidth) : e;
      // Without this step forward the loop would never end.
      if (cut == p) cut = p + 1;  // a word wider than the box keeps at least one character
      std::string line(p, cut);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(std::move(line));
      // Spaces on both sides of a cut are dropped, so a continued line does not start indented and
      // trailing blanks do not shift centred or right-aligned text.
      p = cut;
      while (p < e && *p == ' ') ++p;
    }
    start = end + 1;
  }
  return lines;
}

// The panel turns c into c * (1 - a) + a * rgb, and this tint is then applied to that result;
// collecting the factors of c gives the new keep, the rest the new add. Under a tint with keep
// 0.5, a half-transparent black panel leaves keep 0.25.
UiPainter::Tint UiPainter::Tint::Under(Vec4 panel) const {
  const float a = std::clamp(panel.w, 0.0f, 1.0f);
  const Vec3 rgb = glm::clamp(Vec3(panel.x, panel.y, panel.z), Vec3(0.0f), Vec3(1.0f));
  return Tint{keep * (1.0f - a), add + keep * a * rgb};
}

// Alpha stays as it is: tinting a blend of two colours equals blending the two tinted colours with
// the same alpha. So it is enough that the item and everything under it get the tint.
ImU32 UiPainter::Color(Vec4 c) const {
  const Vec3 rgb = glm::clamp(Vec3(c.x, c.y, c.z), Vec3(0.0f), Vec3(1.0f)) * tint_.keep + tint_.add;
  return Col({rgb.x, rgb.y, rgb.z, c.w});
}

namespace {

// Whether a colour with that alpha blends anything once it is turned into 8 bits.
bool Shows(float alpha) { return alpha * 255.0f + 0.5f >= 1.0f; }

// One thing to paint: an interface item or an immediate-mode command.
struct Op {
  // Exactly one of the two pointers is set, and it points into the vectors given to Paint.
  const UiDrawItem* item = nullptr;
  const GuiCommand* gui = nullptr;
};

// Drawn in colours only (no picture): a tint laid over it changes its pixels as it would
// change its colours.
bool Plain(const Op& op, const std::map<std::string, Texture, std::less<>>& surfaces) {
  // A vertex colour can only multiply a texture, so the added part of a tint cannot be put into a
  // picture. That is why pictures stop the folding in Paint.
  if (op.gui) return op.gui->kind != GuiCommand::Texture;
  const UiDrawItem& it = *op.item;
  if (it.kind != UiDrawItem::Image) return true;
  return it.sprite.empty() && !(it.object && surfaces.count(it.object->name));
}

// A plain untextured rectangle over the whole screen: a panel, a cover or a view filter.
bool ScreenPanel(const Op& op, const std::map<std::string, Texture, std::less<>>& surfaces, float width, float height) {
  if (!op.item || op.item->kind != UiDrawItem::Image || !Plain(op, surfaces)) return false;
  const UiDrawItem& it = *op.item;
  // A panel that covers only part of the screen would tint what it does not hide. A radial fill is
  // left out even when full.
  if (it.fillMethod == FillMethod::Radial360 || it.fillAmount < 1.0f) return false;
  if (it.object && it.object->GetComponent<Button>()) return false;  // it sinks when pressed and has an edge
  return it.rect.min.x <= 0 && it.rect.min.y <= 0 && it.rect.max.x >= width && it.rect.max.y >= height;
}

}  // namespace

void UiPainter::Paint(ImDrawList& dl, const std::vector<UiDrawItem>& items, const std::vector<GuiCommand>& gui, float width,
                      float height) {
  scale_ = UiScale(width, height);
  // The interface comes sorted by tree; each immediate-mode command goes over the trees sorted
  // at most its own order, keeping the call order among commands of the same order.
  std::vector<const GuiCommand*> pending;
  pending.reserve(gui.size());
  for (const GuiCommand& c : gui) pending.push_back(&c);
  // Sorting has to be stable, or commands of the same order would lose their call order.
  std::stable_sort(pending.begin(), pending.end(),
                   [](const GuiCommand* a, const GuiCommand* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<Op> ops;
  ops.reserve(items.size() + pending.size());
  size_t next = 0;
  // Merges two sorted lists, so the items must arrive in ascending sortingOrder. The strict
  // comparison puts a command after items of its own order: with items 0, 0, 5 a command of order
  // 0 is painted between the second and the third.
  for (const UiDrawItem& it : items) {
    while (next < pending.size() && pending[next]->sortingOrder < it.sortingOrder) ops.push_back({nullptr, pending[next++]});
    ops.push_back({&it, nullptr});
  }
  while (next < pending.size()) ops.push_back({nullptr, pending[next++]});

  // Nothing under the topmost opaque screen panel shows.
  size_t start = 0;
  // Searched from the top down, so the first hit hides the most. The panel itself stays in the
  // range and is folded or painted below.
  for (size_t i = ops.size(); i-- > 0;)
    if (ScreenPanel(ops[i], surfaces, width, height) && ops[i].item->color.w >= 1.0f) {
      start = i;
      break;
    }
  // Screen panels over plain items only are folded: each item gets the tint of the folded
  // panels above it, and the world the tint of them all.
  std::vector<char> folded(ops.size(), 0);
  // Stops at the first picture from below: a panel above it has to be blended for real, and so do
  // the panels after that. Pictures therefore always end up with the neutral tint.
  for (size_t i = start; i < ops.size() && Plain(ops[i], surfaces); ++i)
    folded[i] = ScreenPanel(ops[i], surfaces, width, height) && Shows(ops[i].item->color.w) ? 1 : 0;
  std::vector<Tint> tints(ops.size());
  Tint under;
  // Goes from the top down and stores the tint before adding the item's own panel, since a panel
  // does not tint itself. With a half-transparent black panel between items A (below) and B
  // (above), B keeps its colours, A gets keep 0.5, and so does the world.
  for (size_t i = ops.size(); i-- > start;) {
    tints[i] = under;
    if (folded[i]) under = under.Under(ops[i].item->color);
  }
  // The world renderer lays a colour on with an alpha, so add is divided by that alpha. A
  // half-transparent white panel under a black one gives keep 0.25 and add 0.25, hence alpha 0.75
  // and colour 1/3; over a black world both ways give 0.25.
  const float alpha = 1.0f - under.keep;
  worldTint_ = alpha > 0.0f ? Vec4(under.add / alpha, alpha) : Vec4(0.0f);

  for (size_t i = start; i < ops.size(); ++i) {
    if (folded[i]) continue;
    tint_ = tints[i];
    if (ops[i].gui) {
      PaintGui(dl, *ops[i].gui);
      continue;
    }
    const UiDrawItem& it = *ops[i].item;
    // The item's upper edge becomes the smaller y: on a 720-pixel screen, 700 to 720 turns into 0
    // to 20.
    const ImVec2 a(it.rect.min.x, height - it.rect.max.y), b(it.rect.max.x, height - it.rect.min.y);
    switch (it.kind) {
      case UiDrawItem::Image: PaintImage(dl, it, a, b); break;
      case UiDrawItem::Slider: PaintSlider(dl, it, a, b); break;
      case UiDrawItem::Text: PaintText(dl, it.text, it.fontSize, it.color, it.alignment, a, b); break;
    }
  }
  tint_ = Tint{};
}

void UiPainter::PaintImage(ImDrawList& dl, const UiDrawItem& it, ImVec2 a, ImVec2 b) {
  const float fill = std::clamp(it.fillAmount, 0.0f, 1.0f);
  if (fill <= 0.0f || !Shows(it.color.w)) return;
  GLuint tex = 0;
  Vec4 tint = it.color;
  if (it.object) {
    // A surface with the object's name takes precedence over the item's sprite.
    auto s = surfaces.find(it.object->name);
    if (s != surfaces.end()) {
      tex = s->second.id;
      tint = {1, 1, 1, it.color.w};  // a video picture shows in its own colours
    }
  }
  // For a surface only the id is filled in, so its border stays 0 and it is stretched whole. With
  // no texture at all, tex ends up 0 and the shapes below are filled with plain colour.
  Texture picture;
  if (tex) picture.id = tex;
  else if (!it.sprite.empty()) picture = textures_.Get(it.sprite);
  tex = picture.id;
  const ImU32 col = Color(tint);
  const Button* button = it.object ? it.object->GetComponent<Button>() : nullptr;
  if (button && button->pressed) {  // a pressed button sinks a little
    a.x += 1;
    a.y += 2;
    b.x += 1;
    b.y += 2;
  }
  switch (it.fillMethod) {
    case FillMethod::Horizontal:
    case FillMethod::Vertical: {
      // The rectangle and the picture coordinates are cut by the same share, so a partial fill
      // uncovers the picture instead of squeezing it. Horizontal grows from the left, vertical
      // from the bottom: at 0.25 of a 100-pixel height, the top edge lies 25 above the bottom and
      // ua.y is 0.75.
      ImVec2 fa = a, fb = b, ua(0, 0), ub(1, 1);
      if (it.fillMethod == FillMethod::Horizontal) {
        fb.x = a.x + (b.x - a.x) * fill;
        ub.x = fill;
      } else {
        fa.y = b.y - (b.y - a.y) * fill;
        ua.y = 1.0f - fill;
      }
      if (tex) PaintPicture(dl, picture, fa, fb, ua, ub, col);
      else dl.AddRectFilled(fa, fb, col);
      break;
    }
    case FillMethod::Radial360: {
      // A fan of triangles around the centre, clockwise from the top: a quarter fill takes 16, a
      // full one 64.
      const int segments = std::max(2, static_cast<int>(64 * fill));
      const float end = fill * 2.0f * std::numbers::pi_v<float>;
      const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
      // Without a picture the corners sample the font atlas's white pixel, which leaves the vertex
      // colour unchanged.
      const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
      auto uv = [&](ImVec2 p) {
        return tex ? ImVec2((p.x - a.x) / std::max(1.0f, b.x - a.x), (p.y - a.y) / std::max(1.0f, b.y - a.y)) : white;
      };
      if (tex) dl.PushTextureID(Tex(tex));
      // Reserves exactly what the loop writes, three vertices and three indices a triangle; the
      // two must be changed together.
      dl.PrimReserve(segments * 3, segments * 3);
      for (int i = 0; i < segments; ++i) {
        const ImVec2 p0 = EdgePoint(a, b, end * i / segments), p1 = EdgePoint(a, b, end * (i + 1) / segments);
        // Read before the vertices are written, because each PrimWriteVtx moves this counter on.
        const auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
        dl.PrimWriteVtx(c, uv(c), col);
        dl.PrimWriteVtx(p0, uv(p0), col);
        dl.PrimWriteVtx(p1, uv(p1), col);
        dl.PrimWriteIdx(base);
        dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
        dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
      }
      if (tex) dl.PopTextureID();
      break;
    }
  }
  // Only a fully filled button without a nine-slice skin gets the dark outline, and it follows the
  // rectangle when pressed.
  if (button && fill >= 1.0f && picture.border <= 0 && Shows(0.35f * it.color.w))
    dl.AddRect(a, b, Color({0, 0, 0, 0.35f * it.color.w}), 4.0f, 0, 1.5f);
}

void UiPainter::PaintPicture(ImDrawList& dl, const Texture& t, ImVec2 a, ImVec2 b, ImVec2 ua, ImVec2 ub, ImU32 col) {
  if (t.border <= 0) {
    dl.AddImage(Tex(t.id), a, b, ua, ub, col);
    return;
  }
  // The corner size is in reference pixels: 24 becomes 36 on a 1920x1080 screen. `ua` and `ub`
  // play no part here, so a partly filled skin keeps its corners and fits into the filled
  // rectangle. Pieces without area, such as the middle when corners take half each, are skipped.
  for (const SlicePiece& p : NineSlice(a, b, t.borderSize * scale_, t.border, t.width, t.height))
    if (p.b.x > p.a.x && p.b.y > p.a.y) dl.AddImage(Tex(t.id), p.a, p.b, p.uvA, p.uvB, col);
}

void UiPainter::PaintSlider(ImDrawList& dl, const UiDrawItem& it, ImVec2 a, ImVec2 b) {
  // A 20-pixel-high slider gets a handle of radius 10 on a track 7 pixels high; both are at least
  // 2, so a flat one still shows.
  const float h = b.y - a.y, r = std::max(2.0f, h * 0.5f);
  const float t = std::clamp(it.normalizedValue, 0.0f, 1.0f);
  const float midY = (a.y + b.y) * 0.5f, trackH = std::max(2.0f, h * 0.35f);
  const ImVec2 ta(a.x, midY - trackH * 0.5f), tb(b.x, midY + trackH * 0.5f);
  if (Shows(0.7f * it.color.w)) dl.AddRectFilled(ta, tb, Color({0.1f, 0.1f, 0.12f, 0.7f * it.color.w}), trackH * 0.5f);
  if (!Shows(it.color.w)) return;
  // The handle's centre runs from edge to edge, so at 0 and 1 half of it reaches beyond the
  // rectangle.
  const float x = a.x + (b.x - a.x) * t;
  if (t > 0) dl.AddRectFilled(ta, ImVec2(x, tb.y), Color(it.color), trackH * 0.5f);
  dl.AddCircleFilled(ImVec2(x, midY), r, Color({1, 1, 1, it.color.w}));
  if (Shows(0.4f * it.color.w)) dl.AddCircle(ImVec2(x, midY), r, Color({0, 0, 0, 0.4f * it.color.w}), 0, 1.5f);
}

void UiPainter::PaintText(ImDrawList& dl, const std::string& text, float pixels, Vec4 color, TextAnchor anchor, ImVec2 a,
                          ImVec2 b) {
  if (text.empty() || pixels <= 0 || !Shows(color.w)) return;
  ImFont* font = fonts_.For(pixels);
  const auto lines = WrapLines(*font, pixels, text, b.x - a.x);
  // Relies on the anchors being numbered row by row from the upper left: 5 gives column 2 and row
  // 1, so right-aligned at middle height.
  const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  const float total = pixels * static_cast<float>(lines.size());
  // Text taller than its box is not cut: it runs over the bottom, over the top or over both,
  // depending on the row.
  float y = row == 0 ? a.y : row == 1 ? (a.y + b.y - total) * 0.5f : b.y - total;
  const ImU32 fg = Color(color), shadow = Color({0, 0, 0, 0.45f * color.w});
  const bool withShadow = Shows(0.45f * color.w);
  for (const std::string& line : lines) {
    // The lines are already wrapped, so the width is measured without a limit.
    const float w = font->CalcTextSizeA(pixels, 1e9f, 0.0f, line.c_str()).x;
    const float x = col == 0 ? a.x : col == 1 ? (a.x + b.x - w) * 0.5f : b.x - w;
    // The shadow moves with the text size, 2 pixels at 48, and never less than one.
    const float off = std::max(1.0f, pixels / 24.0f);
    if (withShadow) dl.AddText(font, pixels, ImVec2(x + off, y + off), shadow, line.c_str());
    dl.AddText(font, pixels, ImVec2(x, y), fg, line.c_str());
    y += pixels;
  }
}

void UiPainter::PaintGui(ImDrawList& dl, const GuiCommand& c) {
  // These rectangles already count from the top-left corner, so y is not turned over as it is for
  // interface items.
  const ImVec2 a(c.rect.x, c.rect.y), b(c.rect.x + c.rect.width, c.rect.y + c.rect.height);
  const float px = static_cast<float>(c.fontSize > 0 ? c.fontSize : Gui::kDefaultFontSize);
  switch (c.kind) {
    case GuiCommand::Label:
      PaintText(dl, c.text, px, c.color, TextAnchor::UpperLeft, a, b);
      break;
    case GuiCommand::Box:
      if (Shows(0.6f * c.color.w)) dl.AddRectFilled(a, b, Color(Mul({0.1f, 0.1f, 0.1f, 0.6f}, c.color)), 3.0f);
      PaintText(dl, c.text, px, c.color, TextAnchor::UpperCenter, a, b);
      break;
    case GuiCommand::Button:
      // Tested with the smallest alpha used here, 0.85; the outline and the pressed fill are a
      // little stronger.
      if (Shows(0.85f * c.color.w)) {
        dl.AddRectFilled(a, b, Color(Mul(c.pressed ? Vec4{0.55f, 0.55f, 0.6f, 0.9f} : Vec4{0.25f, 0.25f, 0.28f, 0.85f}, c.color)),
                         4.0f);
        dl.AddRect(a, b, Color(Mul({0.8f, 0.8f, 0.85f, 0.9f}, c.color)), 4.0f);
      }
      PaintText(dl, c.text, px, c.color, TextAnchor::MiddleCenter, a, b);
      break;
    case GuiCommand::Texture: {
      if (!Shows(c.color.w)) break;
      const Texture& t = textures_.Get(c.texture);
      const ImVec2 mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
      // Grows about the centre, so a mark stays on its spot: 32x32 becomes 48x48 on a 1920x1080
      // screen. The plain rectangle for an unreadable picture takes the same place.
      const ImVec2 half((b.x - a.x) * 0.5f * scale_, (b.y - a.y) * 0.5f * scale_);
      const ImVec2 sa(mid.x - half.x, mid.y - half.y), sb(mid.x + half.x, mid.y + half.y);
      if (t.id) PaintPicture(dl, t, sa, sb, ImVec2(0, 0), ImVec2(1, 1), Color(c.color));
      else dl.AddRectFilled(sa, sb, Color(c.color));
      break;
    }
  }
}

}  // namespace dovra::app
