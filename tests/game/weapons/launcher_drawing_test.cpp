#include <gtest/gtest.h>

#include "engine/ui/gui.h"
#include "tests/game/weapons/launcher_fixture.h"

namespace dovra::testing_weapons {
namespace {

using LauncherDrawingTest = LauncherFixture;

TEST_F(LauncherDrawingTest, LockedTargetIsMarkedTwiceThenTheCrosshairIsDrawn) {
  Load({{"name", "Cam"}, {"components", {{{"type", "Camera"}}}}});
  Load({{"name", "WeaponSystem"}, {"components", {{{"type", "FinderPool"}}, {{"type", "WeaponSystemManager"}}}}});
  MakeLauncher({{"OnActive", true},
                {"Seeker", true},
                {"TimeToLock", 0.0},
                {"CrosshairTexture", "ui/weapons/crosshair.png"},
                {"TargetLockOnTexture", "ui/weapons/target_lock_on.png"},
                {"TargetLockedTexture", "ui/weapons/target_locked.png"}});
  Load({{"name", "Tank"}, {"tag", "Enemy"}, {"position", {0, 0, 20}}});
  Run(0.09);
  const auto& cmds = rt_.Get<Gui>().commands();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].texture, "ui/weapons/target_locked.png");
  EXPECT_EQ(cmds[1].texture, "ui/weapons/target_lock_on.png");
  EXPECT_EQ(cmds[2].texture, "ui/weapons/crosshair.png");
  // The target in the middle of the 1280x720 screen; the 64-pixel marker centred on it.
  EXPECT_EQ(cmds[0].rect, (GuiRect{608, 328, 64, 64}));
  // The crosshair moves a fifth of the way toward the aim point per drawing.
  EXPECT_GT(cmds[2].rect.x, 0.0f);
  EXPECT_LT(cmds[2].rect.x, 608.0f);
}

TEST_F(LauncherDrawingTest, OnlyTheSelectedLauncherDraws) {
  Load({{"name", "Cam"}, {"components", {{{"type", "Camera"}}}}});
  MakeLauncher({{"OnActive", false}, {"CrosshairTexture", "ui/weapons/crosshair.png"}});
  Run(0.09);
  EXPECT_TRUE(rt_.Get<Gui>().commands().empty());
}

}  // namespace
}  // namespace dovra::testing_weapons
