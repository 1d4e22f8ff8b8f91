#pragma once
// The GL driver's shared libraries (Mesa's EGL/GLX front ends, its DRI driver, LLVM) stay
// loaded until the process ends. The driver keeps allocations in its own globals; unloading
// it at shutdown would only turn them into apparent leaks and cost a reload per window.
#include <string_view>

namespace dovra::app {

// Whether a GL_RENDERER string names a rasteriser that runs on the processor (Mesa's llvmpipe,
// softpipe and swrast, SwiftShader, Windows' generic one). Every pixel it shades is processor
// time, so multisampling (four samples a pixel) is not worth its price there.
bool IsSoftwareRasteriser(std::string_view renderer);

// Call once a GL context exists (the driver is loaded by then). Returns how many libraries
// were kept.
int KeepGraphicsDriverLoaded();

}  // namespace dovra::app
