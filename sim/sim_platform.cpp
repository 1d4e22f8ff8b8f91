#include "sim/sim_platform.h"

namespace dovra {

// The device, screen and input models are wired in as they land.
void SimSetRam(Runtime&, int) {}
void SimSetOnline(Runtime&, bool) {}
void SimSetScreen(Runtime&, int, int) {}
void SimPointer(Runtime&, int, const std::string&, float, float) {}
void SimKey(Runtime&, const std::string&, bool) {}
void SimAppPaused(Runtime&, bool) {}
bool SimAd(Runtime&, const std::string&) { return false; }

}  // namespace dovra
