#pragma once
// The runtime's video players, advanced once per frame in real time (after timed sequences
// and delayed calls, FramePhase::Tweens), and the list the desktop front end reads to decode
// and show their pictures. A runtime module: rt.Get<VideoSystem>().
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"

namespace dovra {

class Runtime;
class VideoPlayer;

// One player that has a prepared (or preparing) clip, enabled on an active object. Views
// point into the player and are valid until the next frame step.
struct VideoView {
  const VideoPlayer* player = nullptr;
  std::string_view clipPath;       // content-relative
  std::string_view targetSurface;  // where to draw it
  double time = 0.0;               // seconds into the clip: the picture to show
  bool prepared = false;           // false while preparing: open the decoder now
  bool playing = false;
  int width = 0, height = 0;       // pixels, from the clip
};

class VideoSystem {
 public:
  explicit VideoSystem(Runtime& rt);
  ~VideoSystem();
  VideoSystem(const VideoSystem&) = delete;
  VideoSystem& operator=(const VideoSystem&) = delete;

  std::vector<VideoView> Views();
  // Called by VideoPlayer::Awake.
  void Register(VideoPlayer& p);

 private:
  void Advance();
  Runtime& rt_;
  std::vector<Ref<VideoPlayer>> players_;
  int hook_ = 0;
};

}  // namespace dovra
