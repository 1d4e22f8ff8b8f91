/*
 * Checks how the game recognises a software renderer from its OpenGL name and how it caps that
 * renderer's threads. The cap travels through the LP_NUM_THREADS environment variable, so the
 * second test changes state of the whole process and puts it back at the end.
 */
#include "app/graphics_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace dovra::app {
namespace {

TEST(GraphicsDriver, TellsSoftwareRasterisersFromGraphicsChips) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // The Intel row contains "Mesa", so that word alone must not count as software. An empty name
  // counts as a graphics chip.
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                        Case{"Software Rasterizer", true}, Case{"Google SwiftShader", true}, Case{"GDI Generic", true},
                        Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, Case{"AMD Radeon RX 6600 (radeonsi, navi23)", false},
                        Case{"Adreno (TM) 640", false}, Case{"", false}})
    EXPECT_EQ(IsSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

// The game picks a few threads for Mesa's software rasteriser, but a number the user set is
// theirs.
TEST(GraphicsDriver, LimitsTheSoftwareRasterisersThreadsUnlessTheUserChose) {
  const char* was = std::getenv("LP_NUM_THREADS");
  // Copied because setenv and unsetenv may invalidate the pointer getenv returned.
  const std::string saved = was ? was : "";
  unsetenv("LP_NUM_THREADS");
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
  const int want = std::min<int>(kSoftwareRasteriserThreads, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  EXPECT_EQ(LimitSoftwareRasteriserThreads(), want);
  ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
  EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), std::to_string(want));
  setenv("LP_NUM_THREADS", "9", 1);
  // Zero means that nothing was changed.
  EXPECT_EQ(LimitSoftwareRasteriserThreads(), 0);
  EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), "9");
  if (was)
    setenv("LP_NUM_THREADS", saved.c_str(), 1);
  else
    unsetenv("LP_NUM_THREADS");
}

}  // namespace
}  // namespace dovra::app
