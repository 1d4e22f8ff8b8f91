/*
 * Keeps a list of references to the registered players and drives them from a frame hook. Advance
 * drops dead references and then steps the active players; Views reads the same list without
 * changing it.
 */
#include "engine/video/video_system.h"

#include "engine/runtime/runtime.h"
#include "engine/video/video_player.h"

namespace dovra {

VideoSystem::VideoSystem(Runtime& rt) : rt_(rt) {
  hook_ = rt_.AddFrameHook(FramePhase::Tweens, [this] { Advance(); });
}

// The hook captures this, so it must not outlive the system.
VideoSystem::~VideoSystem() { rt_.RemoveFrameHook(hook_); }

void VideoSystem::Register(VideoPlayer& p) { players_.emplace_back(&p); }

void VideoSystem::Advance() {
  std::erase_if(players_, [](const Ref<VideoPlayer>& p) { return !p; });
  const double dt = rt_.time().unscaledDeltaTime;
  const int64_t frame = rt_.time().frameCount;
  // A handler may wake new players; they advance from the next frame.
  auto players = players_;
  // Each reference is checked again at its turn, since a handler run by an earlier player may have
  // destroyed or disabled this one.
  for (auto& ref : players)
    if (VideoPlayer* p = ref.get(); p && p->isActiveAndEnabled()) p->Advance(dt, frame);
}

std::vector<VideoView> VideoSystem::Views() {
  std::vector<VideoView> out;
  for (auto& ref : players_) {
    const VideoPlayer* p = ref.get();
    // The null test covers players destroyed since Advance last pruned the list.
    if (!p || !p->isActiveAndEnabled() || !p->clip || !(p->isPrepared() || p->isPreparing())) continue;
    VideoView v;
    v.player = p;
    v.clipPath = p->clip->path;
    v.targetSurface = p->targetSurface;
    v.time = p->time();
    v.prepared = p->isPrepared();
    v.playing = p->isPlaying();
    v.width = p->clip->width;
    v.height = p->clip->height;
    out.push_back(v);
  }
  return out;
}

}  // namespace dovra
