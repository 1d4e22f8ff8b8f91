/*
 * Turns a content path into a parsed model or null. The path is checked first, then the file's
 * existence, then its contents, and the step that fails supplies the reason in the log line.
 */
#include "app/model_cache.h"

#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace dovra::app {

bool ModelCache::IsModelPath(std::string_view path) {
  auto ends = [&](std::string_view s) { return path.size() >= s.size() && path.substr(path.size() - s.size()) == s; };
  return ends(".glb") || ends(".gltf");
}

// The suffix goes in before the last dot, so "a.b.glb" looks for "a.b_far.glb".
std::string ModelCache::FarPath(std::string_view path) const {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || !IsModelPath(path)) return {};
  std::string far = std::string(path.substr(0, dot)) + "_far" + std::string(path.substr(dot));
  return assets_.Exists(far) ? far : std::string();
}

const ModelAsset* ModelCache::Get(std::string_view path) {
  auto it = models_.find(path);
  if (it != models_.end()) return it->second.get();
  const std::string rel(path);
  // Stays as the reason when the file does not exist, because Load, which would write its own, is
  // then not called.
  std::string err = "not found";
  std::unique_ptr<ModelAsset> model;
  if (!AssetCache::IsContentPath(rel)) err = "not a path inside the content folder";
  else if (assets_.Exists(rel))
    if (auto a = ModelAsset::Load(assets_.FullPath(rel), &err)) model = std::make_unique<ModelAsset>(std::move(*a));
  if (!model) log_.Error("Renderer: model " + rel + " cannot be drawn (" + err + "); showing a cube");
  return models_.emplace(rel, std::move(model)).first->second.get();
}

}  // namespace dovra::app
