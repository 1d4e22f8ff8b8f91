/*
 * Writes a recognised look into the draw list; the last visible effect collected wins.
 */
#include "engine/render/screen_effect.h"

#include "engine/render/draw_list.h"

namespace dovra {

void ScreenEffect::AppendDraws(DrawList& out) const {
  if (const ScreenLook l = ParseScreenLook(look); l != ScreenLook::None) out.screenLook = l;
}

}  // namespace dovra
