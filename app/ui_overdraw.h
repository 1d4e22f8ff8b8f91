#pragma once
// How many pixels the interface blends in a frame: the area of every triangle ImGui draws,
// clipped to its command's clip rectangle and to the framebuffer. All of the interface is
// drawn with blending on, so each covered pixel is read, mixed and written again; a screen's
// worth (width x height) is one layer of overdraw over the world.
#include <imgui.h>

namespace dovra::app {

// Blended pixels of everything in `data` on a `width` x `height` framebuffer.
double BlendedPixels(const ImDrawData& data, float width, float height);

// The same for one draw list (commands' clip rectangles in its own coordinates).
double BlendedPixels(const ImDrawList& list, float width, float height);

}  // namespace dovra::app
