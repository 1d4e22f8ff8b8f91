#pragma once
// Registers the engine's own component types (physics, rendering, audio, interface, ...).
namespace dovra {
class TypeRegistry;
void RegisterEngineTypes(TypeRegistry& reg);
}  // namespace dovra
