#include "engine/core/random.h"

#include <cmath>

namespace dovra {

void Random::Seed(uint32_t seed) { engine_.seed(seed); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely: draws at or above the largest multiple of
  // `span` that fits in 2^32 are thrown away.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t bits;
  do {
    bits = NextBits();
  } while (bits >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(bits % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: exactly representable floats from 0 to 1 inclusive.
  const uint32_t bits = NextBits() >> 8;
  return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float min, float maxInclusive) {
  const float t = Value();
  if (t >= 1.0f) return maxInclusive;
  return min + (maxInclusive - min) * t;
}

float Random::Signed() { return Value() * 2.0f - 1.0f; }

// The shapes below draw by rejection from a cube or square: only +, *, / and sqrt, which IEEE
// arithmetic gives the same everywhere (unlike sin and cos).

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    const glm::vec3 p(Signed(), Signed(), Signed());
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::OnUnitSphere() {
  for (;;) {
    const glm::vec3 p(Signed(), Signed(), Signed());
    const float lengthSquared = glm::dot(p, p);
    if (lengthSquared <= 1.0f && lengthSquared > 1e-6f) return p / std::sqrt(lengthSquared);
  }
}

glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    const glm::vec2 p(Signed(), Signed());
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::quat Random::RotationUniform() {
  // Marsaglia (1972): two points in the unit disc give a point uniform on the 3-sphere.
  float x1, y1, s1, x2, y2, s2;
  do {
    x1 = Signed();
    y1 = Signed();
    s1 = x1 * x1 + y1 * y1;
  } while (s1 >= 1.0f);
  do {
    x2 = Signed();
    y2 = Signed();
    s2 = x2 * x2 + y2 * y2;
  } while (s2 >= 1.0f || s2 <= 1e-12f);
  const float k = std::sqrt((1.0f - s1) / s2);
  glm::quat q(x1, y1, x2 * k, y2 * k);  // glm order: w, x, y, z
  return glm::normalize(q);
}

}  // namespace dovra
