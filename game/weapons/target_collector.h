#pragma once
// TargetCollector: the live objects of one tag as the target finder saw them at its last
// refresh, and whether anybody asked for them since.
#include <string>
#include <vector>

#include "engine/reflect/codec.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameObject;
class Runtime;

// The active objects that carry `tag`, in hierarchy order.
std::vector<Ref<GameObject>> FindGameObjectsWithTag(Runtime& rt, const std::string& tag);

class TargetCollector {
 public:
  std::vector<Ref<GameObject>> Targets;  // live objects with the tag at the last refresh
  bool IsActive = false;                 // requested since the last refresh

  // Refreshes Targets with the active objects that carry `tag` now.
  void SetTarget(Runtime& rt, const std::string& tag);

  static void Reflect(RecordBuilder<TargetCollector>& b) {
    b.Field("Targets", &TargetCollector::Targets).Field("IsActive", &TargetCollector::IsActive);
  }
};

}  // namespace dovra
