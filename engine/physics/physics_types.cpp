#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine_types.h"

namespace dovra {

// The physics components register here once they exist.
void RegisterPhysicsTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
