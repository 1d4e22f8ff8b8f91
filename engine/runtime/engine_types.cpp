#include "engine/runtime/engine_types.h"

#include "engine/reflect/type_registry.h"

namespace dovra {

void RegisterEngineTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
