/*
 * Keeps a decoder and a GL texture per video player and rebuilds the name-to-picture map on each
 * Update. Entries are marked unseen, the current views mark theirs again, and what stays unmarked
 * is deleted. The map gets copies of the texture handles; entries_ owns them, so a GL context must
 * be current in Update and in the destructor.
 */
#include "app/video_surfaces.h"

#include "engine/runtime/runtime.h"
#include "engine/video/video_player.h"
#include "engine/video/video_system.h"

namespace dovra::app {

VideoSurfaces::~VideoSurfaces() {
  for (auto& [p, e] : entries_)
    if (e.texture.id) glDeleteTextures(1, &e.texture.id);
}

void VideoSurfaces::Update(std::map<std::string, Texture, std::less<>>& surfaces) {
  surfaces.clear();
  for (auto& [p, e] : entries_) e.seen = false;
  for (const VideoView& v : rt_.Get<VideoSystem>().Views()) {
    Entry& e = entries_[v.player];
    e.seen = true;
    if (e.clipPath != v.clipPath) {  // a new clip: a new decoder
      // The path is stored before opening, so a clip that fails is logged once and not tried again
      // each frame.
      e.clipPath = std::string(v.clipPath);
      e.decoder = std::make_unique<VideoDecoder>();
      std::string err;
      if (!e.decoder->Open(rt_.assets().FullPath(e.clipPath), &err)) {
        rt_.log().Error("Video: " + e.clipPath + " cannot be played: " + err);
        e.decoder.reset();
      }
      if (e.texture.id) glDeleteTextures(1, &e.texture.id);
      e.texture = {};
    }
    if (!e.decoder || !v.prepared) continue;
    if (!e.texture.id) e.texture = {CreateRgbaTexture(e.decoder->width(), e.decoder->height(), nullptr), e.decoder->width(), e.decoder->height()};
    if (e.decoder->SeekTo(v.time)) {
      glBindTexture(GL_TEXTURE_2D, e.texture.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.texture.width, e.texture.height, GL_RGBA, GL_UNSIGNED_BYTE, e.decoder->rgba().data());
    }
    // No picture has been decoded yet, so the surface is left out.
    if (e.decoder->pictureTime() < 0) continue;
    const std::string surface = v.targetSurface.empty() ? v.player->gameObject().name : std::string(v.targetSurface);
    surfaces[surface] = e.texture;
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    if (it->second.texture.id) glDeleteTextures(1, &it->second.texture.id);
    it = entries_.erase(it);
  }
}

}  // namespace dovra::app
