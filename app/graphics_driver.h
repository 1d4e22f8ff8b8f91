#pragma once
// The GL driver's shared libraries (Mesa's EGL/GLX front ends, its DRI driver, LLVM) stay
// loaded until the process ends. The driver keeps allocations in its own globals; unloading
// it at shutdown would only turn them into apparent leaks and cost a reload per window.
namespace dovra::app {

// Call once a GL context exists (the driver is loaded by then). Returns how many libraries
// were kept.
int KeepGraphicsDriverLoaded();

}  // namespace dovra::app
