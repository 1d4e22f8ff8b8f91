#pragma once
// Pictures under content/ as textures for the world: repeating or clamped, with mipmaps.
#include <string>

#include "app/gl.h"

namespace dovra {
class AssetCache;
class Logger;
}  // namespace dovra

namespace dovra::app {

// A texture from a content-relative PNG; when it cannot be read, one error line and a small
// texture of `fallback` (rgba 0..255), so the world still draws.
GLuint LoadWorldTexture(AssetCache& assets, Logger& log, const std::string& path, bool repeat, unsigned fallback = 0x808080ffu);

}  // namespace dovra::app
