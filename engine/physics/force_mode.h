#pragma once
// How a force given to a body is applied.

namespace dovra {

enum class ForceMode {
  Force,           // N (N·m for torques), integrated over the next step, uses the mass
  Acceleration,    // m/s² (rad/s² for torques), integrated over the next step, ignores the mass
  Impulse,         // N·s (N·m·s), changes the velocity at once, uses the mass
  VelocityChange,  // m/s (rad/s), changes the velocity at once, ignores the mass
};

}  // namespace dovra
