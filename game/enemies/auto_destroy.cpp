/*
 * Queues the object's delayed destruction once at start, so no per-frame countdown is needed.
 */
#include "game/enemies/auto_destroy.h"

#include "engine/runtime/runtime.h"

namespace dovra {

void AutoDestroy::Start() { rt().Destroy(&gameObject(), kLifetime); }

}  // namespace dovra
