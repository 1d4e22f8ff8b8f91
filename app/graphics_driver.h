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

// Mesa's software rasteriser hands every frame to one thread per processor; beyond a few, the
// hand-over costs more processor time than the extra threads save in wall time (at 1280x720
// and 30 frames per second, 15 threads burnt about a sixth more than 4 for the same frames).
// Before the driver loads: limits it to `kSoftwareRasteriserThreads` (or the processors there
// are, if fewer) unless the user chose a number (LP_NUM_THREADS). Other drivers ignore it.
// Returns the number chosen, 0 when the user's is kept.
inline constexpr int kSoftwareRasteriserThreads = 4;
int LimitSoftwareRasteriserThreads();

// Call once a GL context exists (the driver is loaded by then). Returns how many libraries
// were kept.
int KeepGraphicsDriverLoaded();

}  // namespace dovra::app
