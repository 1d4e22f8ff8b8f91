#pragma once
// Vector and rotation helpers on glm, in the game's axes: x right, y up, z forward.
// Euler angles are in degrees, applied z (roll), then x (pitch; positive tilts the forward
// axis down), then y (yaw; positive turns right about the world's vertical).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dovra {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

Quat EulerToQuat(const Vec3& eulerDegrees);
// Euler angles (degrees, each in [0, 360)) that EulerToQuat maps back to `q`.
Vec3 QuatToEuler(const Quat& q);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat Slerp(const Quat& a, const Quat& b, float t);
// Rotates from `from` toward `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle between two rotations, degrees.
float AngleBetween(const Quat& a, const Quat& b);
// Angle between two vectors, degrees in [0, 180]; 0 when either is zero.
float AngleBetween(const Vec3& a, const Vec3& b);
// Signed angle from `from` to `to` around `axis`, degrees in (-180, 180].
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
// Shortest difference between two angles in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
// Critically damped approach of `target`; `velocity` is kept by the caller.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);
// Wraps an angle in degrees to (-180, 180].
float WrapAngle180(float degrees);

}  // namespace dovra
