/*
 * Converts points between world, viewport and screen space, and picks the main camera from those
 * registered with the RenderSystem. World points go through the view and projection matrices; the
 * way back skips the matrices and scales a camera-space direction by the depth. Screen versions
 * wrap the viewport ones, using the current Screen size.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"

namespace dovra {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

// Registration is what makes the camera visible to main(), which walks the RenderSystem's list.
void Camera::Awake() { rt().Get<RenderSystem>().Register(*this); }

Camera* Camera::main(Runtime& rt) {
  Camera* firstEnabled = nullptr;
  for (Camera* c : rt.Get<RenderSystem>().Cameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    // Only remembered, because a tagged camera may still follow later in the list.
    if (!firstEnabled) firstEnabled = c;
  }
  return firstEnabled;
}

int Camera::pixelWidth() const { return rt().Get<Screen>().width(); }
int Camera::pixelHeight() const { return rt().Get<Screen>().height(); }
float Camera::aspect() const {
  const Screen& s = rt().Get<Screen>();
  // A surface without area counts as square, which avoids dividing by zero.
  return s.width() > 0 && s.height() > 0 ? static_cast<float>(s.width()) / static_cast<float>(s.height()) : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  glm::mat4 m = glm::mat4_cast(t.rotation());
  // Column 3 holds the translation, so m is camera to world without scale; its inverse is the view
  // matrix.
  m[3] = Vec4(t.position(), 1.0f);
  return glm::inverse(m);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(fieldOfView * kDegToRad, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec4 cam = viewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = projectionMatrix() * cam;
  // w is the depth; at depth 0 the point has no projection: report the centre.
  if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, cam.z};
  // Dividing by w gives -1..1, which is moved to 0..1: -0.5 becomes 0.25. The z returned is the
  // camera-space depth, not the projected one.
  return {(clip.x / clip.w + 1.0f) * 0.5f, (clip.y / clip.w + 1.0f) * 0.5f, cam.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vec3 Camera::ViewportDirection(const Vec2& viewport) const {
  const float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
  // With a 90 degree field of view and aspect 2, viewport (1, 0.5) gives about (2, 0, 1).
  return {(viewport.x * 2.0f - 1.0f) * tanHalf * aspect(), (viewport.y * 2.0f - 1.0f) * tanHalf, 1.0f};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  // Since the direction's z is 1, multiplying by the depth lands exactly that far along the
  // forward axis, not that far along the slanted line.
  const Vec3 camPoint = ViewportDirection(Vec2(viewport)) * viewport.z;
  return transform().position() + transform().rotation() * camPoint;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  // A zero width or height falls back to the centre on that axis.
  return ViewportToWorldPoint({w > 0 ? screen.x / w : 0.5f, h > 0 ? screen.y / h : 0.5f, screen.z});
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  const Vec3 dir = ViewportDirection(viewport);
  const Quat rot = transform().rotation();
  Ray r;
  // The unnormalized direction is needed here: its z of 1 puts the origin on the near plane.
  r.origin = transform().position() + rot * (dir * nearClipPlane);
  r.direction = glm::normalize(rot * dir);
  return r;
}

Ray Camera::ScreenPointToRay(const Vec2& pixels) const {
  const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  return ViewportPointToRay({w > 0 ? pixels.x / w : 0.5f, h > 0 ? pixels.y / h : 0.5f});
}

}  // namespace dovra
