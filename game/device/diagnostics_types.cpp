/*
 * Registers the diagnostics and scene-helper components with the type registry, tying each string
 * name to a class and its exposed members. Code that holds only a name can then reach a field or
 * run an operation.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/text.h"
#include "game/device/device_topics.h"
#include "game/device/diagnostics.h"
#include "game/device/scene_utilities.h"

namespace dovra {

// DisableAllLogs, FPSDisplay, FPSLimiter, AutoOffSceneObject, AutoTrigger, SceneObjectSpawner
void RegisterDiagnosticsTypes(TypeRegistry& reg) {
  reg.Add<DisableAllLogs>("DisableAllLogs").Field("Disable_All_Logs", &DisableAllLogs::Disable_All_Logs);
  // The lambda reads the statics kept by the given runtime, so each runtime answers with its own
  // display, or null while none is set.
  reg.Add<FPSDisplay>("FPSDisplay")
      .Field("fpsText", &FPSDisplay::fpsText)
      .Field("timer", &FPSDisplay::timer)
      .Field("frames", &FPSDisplay::frames)
      .Static("Instance", &FPSDisplay::Statics::Instance)
      .Instance([](Runtime& rt) -> Component* { return rt.GetStatics<FPSDisplay::Statics>().Instance.get(); });
  reg.Add<FPSLimiter>("FPSLimiter");
  reg.Add<AutoOffSceneObject>("AutoOffSceneObject")
      .Field("timeToOff", &AutoOffSceneObject::timeToOff)
      .Op("TurnOff", &AutoOffSceneObject::TurnOff);
  reg.Add<AutoTrigger>("AutoTrigger")
      .Field("PlayAnything", &AutoTrigger::PlayAnything)
      .Op("LevelCompleted", &AutoTrigger::LevelCompleted)
      .Op("LevelFail", &AutoTrigger::LevelFail);
  // These strings are lookup keys, so they must keep the exact spelling of "SpwnPosition" and
  // "SpwanObject".
  reg.Add<SceneObjectSpawner>("SceneObjectSpawner")
      .Field("Template", &SceneObjectSpawner::Template)
      .Field("SpwnPosition", &SceneObjectSpawner::SpwnPosition)
      .Field("DelayTime", &SceneObjectSpawner::DelayTime)
      .Op("SpwanObject", &SceneObjectSpawner::SpwanObject);
}

}  // namespace dovra
