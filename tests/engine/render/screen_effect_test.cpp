/*
 * Checks which full-screen look a draw list carries while a screen effect is enabled on an active
 * object. The look is read from the component's name string at each Collect, so changing the
 * string or the state shows in the next list.
 */
#include "engine/render/screen_effect.h"

#include <gtest/gtest.h>

#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

TEST(ScreenEffect, ShowsItsLookWhileItsObjectIsActiveAndItIsEnabled) {
  Runtime rt;
  GameObject* filter = rt.CreateObject("Filter");
  auto* e = filter->AddComponent<ScreenEffect>();
  DrawList list;
  // The same list is filled again on every call, so a look left over from the previous Collect
  // would show up as a failure.
  auto look = [&] {
    rt.Get<RenderSystem>().Collect(list);
    return list.screenLook;
  };
  EXPECT_EQ(look(), ScreenLook::Thermal);
  e->look = "NightVision";
  EXPECT_EQ(look(), ScreenLook::NightVision);
  filter->SetActive(false);
  EXPECT_EQ(look(), ScreenLook::None);
  filter->SetActive(true);
  e->SetEnabled(false);
  EXPECT_EQ(look(), ScreenLook::None);
  e->SetEnabled(true);
  e->look = "Sepia";
  EXPECT_EQ(look(), ScreenLook::None) << "an unknown look shows nothing";
}

TEST(ScreenEffect, AnObjectActivatedLaterShowsItsLookFromThen) {
  Runtime rt;
  GameObject* filter = rt.CreateObject("Filter");
  filter->SetActive(false);
  // The object is inactive when the effect is added, so nothing shows until activation; the
  // default look is then Thermal.
  filter->AddComponent<ScreenEffect>();
  DrawList list;
  rt.Get<RenderSystem>().Collect(list);
  EXPECT_EQ(list.screenLook, ScreenLook::None);
  filter->SetActive(true);
  rt.Get<RenderSystem>().Collect(list);
  EXPECT_EQ(list.screenLook, ScreenLook::Thermal);
}

}  // namespace
}  // namespace dovra
