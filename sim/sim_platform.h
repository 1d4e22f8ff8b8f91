#pragma once
// What the scenario runner drives in the engine's platform models (device, screen, input)
// and in the services' stand-ins (ads).
#include <string>

#include "engine/runtime/runtime.h"

namespace dovra {

void SimSetRam(Runtime& rt, int megabytes);
void SimSetOnline(Runtime& rt, bool online);
void SimSetScreen(Runtime& rt, int width, int height);
void SimPointer(Runtime& rt, int id, const std::string& phase, float x, float y);
// False when the key name is unknown.
bool SimKey(Runtime& rt, const std::string& key, bool down);
void SimAppPaused(Runtime& rt, bool paused);
// Acts on the full-screen ad on screen ("close", "reward", "click", "fail"); false when
// none is showing or a reward is asked of an ad that gives none.
bool SimAd(Runtime& rt, const std::string& action);

}  // namespace dovra
