/*
 * Runs the UI, media and physics registrations in turn on one registry.
 */
#include "engine/runtime/engine_types.h"

#include "engine/reflect/type_registry.h"

namespace dovra {

void RegisterEngineTypes(TypeRegistry& reg) {
  RegisterUiTypes(reg);
  RegisterMediaTypes(reg);
  RegisterPhysicsTypes(reg);
}

}  // namespace dovra
