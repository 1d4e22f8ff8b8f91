#pragma once
// The one place the game reads its glTF models: each content path is loaded on first use and
// kept. A model that is missing or cannot be read logs one error line naming the path and
// the reason ("Renderer: model models/x.glb cannot be drawn (...); showing a cube") and is
// remembered as failed, so it is neither read nor reported again. A model that stands by the
// dozen may come with a coarse far version beside it (name_far.glb).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/model_asset.h"

namespace dovra {
class AssetCache;
class Logger;
}  // namespace dovra

namespace dovra::app {

class ModelCache {
 public:
  ModelCache(AssetCache& assets, Logger& log) : assets_(assets), log_(log) {}

  // The path names a glTF model (.glb or .gltf).
  static bool IsModelPath(std::string_view path);
  // The model at a content path, or null when it cannot be drawn.
  const ModelAsset* Get(std::string_view path);
  // The coarse version drawn far away ("trees/oak.glb" -> "trees/oak_far.glb"), or "" when
  // the model has none.
  std::string FarPath(std::string_view path) const;

 private:
  AssetCache& assets_;
  Logger& log_;
  std::map<std::string, std::unique_ptr<ModelAsset>, std::less<>> models_;  // null: failed
};

}  // namespace dovra::app
