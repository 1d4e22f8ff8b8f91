#include "engine/reflect/type_registry.h"
#include "game/drone/drone_topics.h"

namespace dovra {

// DroneCameraController, CameraRotator, CameraTouchMove, PlayerHealth
void RegisterDroneAimTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
