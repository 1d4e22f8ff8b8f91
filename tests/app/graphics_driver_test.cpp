#include "app/graphics_driver.h"

#include <gtest/gtest.h>

namespace dovra::app {
namespace {

TEST(GraphicsDriver, TellsSoftwareRasterisersFromGraphicsChips) {
  struct Case {
    const char* renderer;
    bool software;
  };
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                        Case{"Software Rasterizer", true}, Case{"Google SwiftShader", true}, Case{"GDI Generic", true},
                        Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, Case{"AMD Radeon RX 6600 (radeonsi, navi23)", false},
                        Case{"Adreno (TM) 640", false}, Case{"", false}})
    EXPECT_EQ(IsSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace dovra::app
