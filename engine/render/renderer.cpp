/*
 * Registers a waking renderer so that RenderSystem can step and collect it.
 */
#include "engine/render/renderer.h"

#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"

namespace dovra {

void Renderer::Awake() { rt().Get<RenderSystem>().Register(*this); }

}  // namespace dovra
