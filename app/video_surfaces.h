#pragma once
// Shows the runtime's video players (VideoSystem::Views) on the interface: each player's
// decoder opens while the player prepares, its picture follows the player's time, and the
// picture goes on the interface image named by the player's targetSurface (the player's own
// object when that is empty). Decoders of players that are gone are closed.
#include <map>
#include <memory>
#include <string>

#include "app/texture_cache.h"
#include "app/video_decoder.h"

namespace dovra {
class Runtime;
class VideoPlayer;
}  // namespace dovra

namespace dovra::app {

class VideoSurfaces {
 public:
  explicit VideoSurfaces(Runtime& rt) : rt_(rt) {}
  ~VideoSurfaces();
  VideoSurfaces(const VideoSurfaces&) = delete;
  VideoSurfaces& operator=(const VideoSurfaces&) = delete;

  // Once per frame after the runtime's frame: surface name -> picture.
  void Update(std::map<std::string, Texture, std::less<>>& surfaces);

 private:
  struct Entry {
    std::string clipPath;
    std::unique_ptr<VideoDecoder> decoder;  // null when the clip cannot be decoded
    Texture texture;
    bool seen = false;
  };
  Runtime& rt_;
  std::map<const VideoPlayer*, Entry> entries_;
};

}  // namespace dovra::app
