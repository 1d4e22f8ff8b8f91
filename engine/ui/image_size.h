#pragma once
// The pixel size of a picture file, read from its header (PNG and JPEG), for drawing pictures
// unscaled. No pixels are decoded.
#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace dovra {

// Empty when the file is missing, is neither PNG nor JPEG, or has a damaged header.
std::optional<glm::ivec2> ReadImageSize(const std::string& path);

}  // namespace dovra
