/*
 * Adds up the area of each triangle in ImGui's draw lists after cutting it to the visible part of
 * its command's clip rectangle. Overlapping triangles count once each, so two rectangles over a
 * whole 1280x720 screen give 1843200 pixels. Positions are compared with the framebuffer size
 * directly, so the lists' coordinates must start at 0, 0.
 */
#include "app/ui_overdraw.h"

#include <algorithm>
#include <cmath>

namespace dovra::app {

namespace {

// Area of a triangle after clipping it to the rectangle [x0, x1] x [y0, y1]
// (one pass of polygon clipping per edge).
double ClippedArea(ImVec2 a, ImVec2 b, ImVec2 c, float x0, float y0, float x1, float y1) {
  // Cutting a convex polygon by one straight edge adds at most one corner, so four cuts take the
  // triangle to 7 points at most.
  ImVec2 poly[9] = {a, b, c}, next[9];
  int n = 3;
  // Walks the polygon's sides, keeps each corner that is inside and adds the crossing point where
  // a side changes from one half to the other.
  auto clip = [&](auto inside, auto cross) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ImVec2 p = poly[i], q = poly[(i + 1) % n];
      const bool pin = inside(p), qin = inside(q);
      if (pin) next[m++] = p;
      if (pin != qin) next[m++] = cross(p, q);
    }
    n = m;
    std::copy(next, next + m, poly);
  };
  // The division is sound because a crossing is asked for only when p and q lie on different sides
  // of the line, so their x differ.
  auto atX = [](float x) {
    return [x](ImVec2 p, ImVec2 q) { return ImVec2(x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)); };
  };
  auto atY = [](float y) {
    return [y](ImVec2 p, ImVec2 q) { return ImVec2(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y); };
  };
  clip([=](ImVec2 p) { return p.x >= x0; }, atX(x0));
  if (n) clip([=](ImVec2 p) { return p.x <= x1; }, atX(x1));
  if (n) clip([=](ImVec2 p) { return p.y >= y0; }, atY(y0));
  if (n) clip([=](ImVec2 p) { return p.y <= y1; }, atY(y1));
  // The shoelace sum gives twice the signed area: (0,0), (4,0), (0,2) sum to 8, an area of 4. The
  // sign depends on the winding, hence the absolute value.
  double twice = 0;
  for (int i = 0; i < n; ++i) {
    const ImVec2 p = poly[i], q = poly[(i + 1) % n];
    twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return std::abs(twice) * 0.5;
}

}  // namespace

double BlendedPixels(const ImDrawList& list, float width, float height) {
  double total = 0;
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    if (cmd.UserCallback) continue;
    const float x0 = std::max(0.0f, cmd.ClipRect.x), y0 = std::max(0.0f, cmd.ClipRect.y);
    const float x1 = std::min(width, cmd.ClipRect.z), y1 = std::min(height, cmd.ClipRect.w);
    if (x1 <= x0 || y1 <= y0) continue;
    for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
      // Index and vertex positions count from the command's own offsets into the list's shared
      // buffers.
      const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset + i;
      const ImDrawVert* v = list.VtxBuffer.Data + cmd.VtxOffset;
      total += ClippedArea(v[idx[0]].pos, v[idx[1]].pos, v[idx[2]].pos, x0, y0, x1, y1);
    }
  }
  return total;
}

double BlendedPixels(const ImDrawData& data, float width, float height) {
  double total = 0;
  for (int i = 0; i < data.CmdListsCount; ++i) total += BlendedPixels(*data.CmdLists[i], width, height);
  return total;
}

}  // namespace dovra::app
