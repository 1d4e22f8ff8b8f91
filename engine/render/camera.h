#pragma once
// A perspective camera looking along its object's forward axis (+z), with y up.
//
// Screen points are in pixels with the origin at the bottom-left corner of the screen
// (rt.Get<Screen>()); viewport points are the same in 0..1. A screen or viewport point's z is
// the depth in metres in front of the camera (along its forward axis).
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/render/ray.h"
#include "engine/scene/component.h"

namespace dovra {

class Runtime;

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;      // vertical, degrees
  float nearClipPlane = 0.3f;     // metres
  float farClipPlane = 1000.0f;   // metres
  float depth = 0.0f;             // draw order among cameras: lower first
  uint32_t cullingMask = 0xFFFFFFFFu;  // object layers it draws

  // The scene's main camera: the first enabled camera on an active object tagged
  // "MainCamera", else the first enabled camera on an active object; null when there is none.
  // "First" is the order in which the cameras woke up.
  static Camera* main(Runtime& rt);

  // The drawing surface in pixels and its width / height.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // World → camera space (left-handed: x right, y up, z forward). Ignores the object's scale.
  glm::mat4 viewMatrix() const;
  // Camera space → OpenGL clip space (NDC z in [-1, 1]) at the surface's aspect.
  glm::mat4 projectionMatrix() const;

  // World point → (pixels x, pixels y, depth in metres). A point behind the camera gets a
  // negative depth (its x, y are mirrored through the centre, as the projection gives them).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // (pixels x, pixels y, depth in metres) → world point; the inverse of WorldToScreenPoint.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  // The ray from the near plane through a screen point (pixels) or viewport point (0..1).
  Ray ScreenPointToRay(const Vec2& pixels) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;

  void Awake() override;

 private:
  // The camera-space direction through a viewport point, scaled so that its z is 1.
  Vec3 ViewportDirection(const Vec2& viewport) const;
};

}  // namespace dovra
