#pragma once
// Builds scene objects from their file form (see docs/scene-files.md): objects with
// components and children, and placed templates with overrides. Objects come back detached
// from the runtime (no lifecycle step has run); the runtime adopts them.
#include <memory>
#include <vector>

#include "engine/reflect/load_context.h"
#include "engine/scene/game_object.h"

namespace dovra {

class SceneBuilder {
 public:
  explicit SceneBuilder(Runtime& rt) : rt_(rt) {}
  // `defs` is a list of OBJECT entries; references resolve among its top-level objects (and,
  // when the context says so, the running scene). Throws LoadError.
  std::vector<std::shared_ptr<GameObject>> Build(const Json& defs, LoadContext& ctx);
  // One template file's OBJECT; references resolve from its root. Throws LoadError.
  std::vector<std::shared_ptr<GameObject>> BuildTemplate(const Json& def, LoadContext& ctx);

 private:
  GameObject* BuildEntry(const Json& def, Transform* parent, LoadContext& ctx, const std::string& where);
  GameObject* BuildObject(const Json& def, Transform* parent, LoadContext& ctx, const std::string& where);
  GameObject* BuildPlaced(const Json& def, Transform* parent, LoadContext& ctx, const std::string& where);
  void ApplyPose(GameObject& obj, const Json& def, LoadContext& ctx);
  void AddComponentFromDef(GameObject& obj, const Json& def, LoadContext& ctx, const std::string& where);

  Runtime& rt_;
  std::vector<std::shared_ptr<GameObject>> out_;
  int depth_ = 0;
};

}  // namespace dovra
