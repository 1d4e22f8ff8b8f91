#pragma once
// Registers the engine's own component types (physics, rendering, audio, interface, ...).
namespace dovra {
class TypeRegistry;
void RegisterEngineTypes(TypeRegistry& reg);
// One per engine module; RegisterEngineTypes calls them all.
void RegisterUiTypes(TypeRegistry& reg);       // engine/ui/ui_types.cpp
void RegisterMediaTypes(TypeRegistry& reg);    // engine/render/media_types.cpp
void RegisterPhysicsTypes(TypeRegistry& reg);  // engine/physics/physics_types.cpp
}  // namespace dovra
