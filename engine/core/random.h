#pragma once
// Seeded random numbers for gameplay. One Random lives per runtime, so a run with the same
// seed plays the same way. The raw bits come from std::mt19937, whose output the C++ standard
// fixes exactly; every mapping to a range below is this file's own arithmetic (the standard
// library's distributions differ between implementations), so the values are the same with
// every compiler and standard library.
#include <cstdint>
#include <random>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dovra {

class Random {
 public:
  explicit Random(uint32_t seed = 5489u) { Seed(seed); }

  // Starts the sequence again from `seed`.
  void Seed(uint32_t seed);

  // A whole number in [min, maxExclusive), every value equally likely; min when
  // maxExclusive <= min.
  int Range(int min, int maxExclusive);
  // A number in [min, maxInclusive] (either order of the bounds works).
  float Range(float min, float maxInclusive);
  // A number in [0, 1], both ends included.
  float Value();

  // A point inside the sphere of radius 1 (uniform over the volume).
  glm::vec3 InsideUnitSphere();
  // A point on the sphere of radius 1 (uniform over the surface).
  glm::vec3 OnUnitSphere();
  // A point inside the circle of radius 1 (uniform over the area).
  glm::vec2 InsideUnitCircle();
  // A rotation drawn uniformly from all rotations (unit quaternion).
  glm::quat RotationUniform();

  // The next 32 raw bits.
  uint32_t NextBits() { return static_cast<uint32_t>(engine_()); }

 private:
  // A number in [-1, 1] with 24 bits of resolution.
  float Signed();

  std::mt19937 engine_;
};

}  // namespace dovra
