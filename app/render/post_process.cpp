#include "app/render/post_process.h"

#include <string>

namespace dovra::app {

namespace {

// A triangle that covers the screen, from the vertex index alone.
const char* kFullScreenVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A plain copy, scaled up.
const char* kCopyFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

// Look 1 is a thermal sensor (warmth in alpha: a white-hot iron palette over a cool,
// dim picture of the scene); 2 is night vision (green amplified light, warm targets lit by
// the sensor's infrared lamp). Both add grain and a dark rim.
const char* kCompositeFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform int uLook;
uniform float uTime;
uniform vec2 uTexel;
uniform float uGrain;  // grain cells per window pixel's worth of this target's pixels
out vec4 fragColor;
float grain(vec2 p) {
  return fract(sin(dot(floor(p), vec2(12.9898, 78.233)) + uTime * 61.0) * 43758.5453);
}
vec3 iron(float t) {
  vec3 a = vec3(0.04, 0.02, 0.2), b = vec3(0.45, 0.06, 0.68), c = vec3(0.92, 0.25, 0.18), d = vec3(1.0, 0.78, 0.12), e = vec3(1.0, 1.0, 0.92);
  if (t < 0.25) return mix(a, b, t / 0.25);
  if (t < 0.5) return mix(b, c, (t - 0.25) / 0.25);
  if (t < 0.75) return mix(c, d, (t - 0.5) / 0.25);
  return mix(d, e, (t - 0.75) / 0.25);
}
void main() {
  vec4 s = texture(uScene, vUv);
  float luma = dot(s.rgb, vec3(0.299, 0.587, 0.114));
  // A little blur of the warmth: a sensor's halo around hot bodies.
  float heat = s.a;
  heat = max(heat, 0.6 * texture(uScene, vUv + vec2(uTexel.x * 2.0, 0.0)).a);
  heat = max(heat, 0.6 * texture(uScene, vUv - vec2(uTexel.x * 2.0, 0.0)).a);
  heat = max(heat, 0.6 * texture(uScene, vUv + vec2(0.0, uTexel.y * 2.0)).a);
  heat = max(heat, 0.6 * texture(uScene, vUv - vec2(0.0, uTexel.y * 2.0)).a);
  vec2 c = vUv - 0.5;
  float rim = 1.0 - smoothstep(0.35, 0.75, length(c * vec2(1.4, 1.0)));
  float n = grain(gl_FragCoord.xy * uGrain) - 0.5;
  vec3 col;
  if (uLook == 1) {
    // The sky is cold; the scene's own light shows only faintly through its warmth.
    float t = clamp(0.03 + heat * 0.85 + luma * 0.45 * min(1.0, heat * 12.0), 0.0, 1.0);
    col = iron(t) + n * 0.05;
  } else {
    float v = clamp(luma * 1.8 + heat * 0.9, 0.0, 1.2);
    col = vec3(0.15, 1.0, 0.25) * v + n * 0.08;
    col *= 0.9 + 0.1 * sin(gl_FragCoord.y * 1.5);
  }
  fragColor = vec4(col * (0.55 + 0.45 * rim), 1.0);
}
)";

}  // namespace

PostProcess::~PostProcess() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  if (copyProgram_) glDeleteProgram(copyProgram_);
  if (lookFbo_) glDeleteFramebuffers(1, &lookFbo_);
  if (lookColor_) glDeleteTextures(1, &lookColor_);
}

bool PostProcess::Init(std::string* error) {
  program_ = BuildProgram(kFullScreenVs, kCompositeFs, error);
  if (program_) copyProgram_ = BuildProgram(kFullScreenVs, kCopyFs, error);
  if (!program_ || !copyProgram_) return false;
  glUseProgram(copyProgram_);
  glUniform1i(glGetUniformLocation(copyProgram_, "uScene"), 0);
  uLook_ = glGetUniformLocation(program_, "uLook");
  uTime_ = glGetUniformLocation(program_, "uTime");
  uTexel_ = glGetUniformLocation(program_, "uTexel");
  uGrain_ = glGetUniformLocation(program_, "uGrain");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uScene"), 0);
  glUseProgram(0);
  glGenVertexArrays(1, &vao_);
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glGenFramebuffers(1, &lookFbo_);
  glGenTextures(1, &lookColor_);
  return true;
}

namespace {
// (Re)allocates a colour target of that size: filtered, clamped at its edges. Leaves it bound.
void SizeColorTexture(GLuint texture, int width, int height) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

void PostProcess::Begin(int width, int height) {
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    SizeColorTexture(color_, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width, height);
}

namespace {
void SetFilter(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}
}  // namespace

void PostProcess::DrawLook(ScreenLook look, float time, float grainScale) {
  glUseProgram(program_);
  glUniform1i(uLook_, static_cast<int>(look));
  glUniform1f(uTime_, time);
  glUniform1f(uGrain_, grainScale);
  glUniform2f(uTexel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  // Texel for texel (the look is drawn at the target's own size): nearest reads give the same
  // pixels as filtered ones there and cost a software rasteriser much less.
  SetFilter(GL_NEAREST);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostProcess::Copy(GLuint texture) {
  glUseProgram(copyProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  SetFilter(GL_LINEAR);  // scaled up smoothly
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostProcess::Finish(int width, int height, ScreenLook look, float time) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // One picture over the whole window needs no multisampling (which costs a software
  // rasteriser dearly).
#ifdef GL_MULTISAMPLE  // desktop OpenGL; ES has no switch for it
  const bool multisample = glIsEnabled(GL_MULTISAMPLE);
  if (multisample) glDisable(GL_MULTISAMPLE);
#endif
  const bool scaled = width_ != width || height_ != height;
  if (look != ScreenLook::None && scaled) {
    // The look at the target's size, then copied up.
    if (lookWidth_ != width_ || lookHeight_ != height_) {
      lookWidth_ = width_;
      lookHeight_ = height_;
      SizeColorTexture(lookColor_, width_, height_);
      glBindFramebuffer(GL_FRAMEBUFFER, lookFbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, lookColor_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, lookFbo_);
    glViewport(0, 0, width_, height_);
    // The grain keeps its size on the window: a cell of two window pixels.
    DrawLook(look, time, 0.5f * static_cast<float>(width) / static_cast<float>(width_));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    Copy(lookColor_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (look == ScreenLook::None)
      Copy(color_);
    else
      DrawLook(look, time, 0.5f);
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
#ifdef GL_MULTISAMPLE
  if (multisample) glEnable(GL_MULTISAMPLE);
#endif
}

}  // namespace dovra::app
