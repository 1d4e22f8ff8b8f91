#pragma once
// The world's own picture: drawn into an offscreen target at the render scale (its alpha holds
// each pixel's warmth, for the thermal look), then brought to the window at full size, plain
// or through a sensor look. Without a sensor look at full scale the world is drawn straight
// into the window instead, which costs nothing extra. Below full scale a sensor look is worked
// out at the render scale too (its reads, grain and palette are the dear part on a software
// rasteriser) and the result is copied up to the window.
#include "app/gl.h"
#include "engine/render/draw_list.h"

namespace dovra::app {

class PostProcess {
 public:
  PostProcess() = default;
  ~PostProcess();
  PostProcess(const PostProcess&) = delete;
  PostProcess& operator=(const PostProcess&) = delete;

  bool Init(std::string* error);
  // Binds the offscreen target of that size (made or resized as needed) and sets the viewport.
  void Begin(int width, int height);
  // Draws the target into the current framebuffer's viewport of `width` x `height` with `look`;
  // `time` (seconds) moves the sensor's grain.
  void Finish(int width, int height, ScreenLook look, float time);

 private:
  void DrawLook(ScreenLook look, float time, float grainScale);
  void Copy(GLuint texture);

  GLuint fbo_ = 0, color_ = 0, depth_ = 0, vao_ = 0, program_ = 0, copyProgram_ = 0;
  GLuint lookFbo_ = 0, lookColor_ = 0;  // the sensor look at the render scale
  GLint uLook_ = -1, uTime_ = -1, uTexel_ = -1, uGrain_ = -1;
  int width_ = 0, height_ = 0;
  int lookWidth_ = 0, lookHeight_ = 0;
};

}  // namespace dovra::app
