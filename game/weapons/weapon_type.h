#pragma once
// The three kinds of the drone's weapons; a launcher's kind selects which ammunition and
// fire-rate values apply to it.
#include <cstdint>
#include <utility>
#include <vector>

namespace dovra {

enum class WeaponType : int32_t { MiniGun = 0, Bomb = 1, Rocket = 2 };

template <class E>
struct EnumTraits;
template <>
struct EnumTraits<WeaponType> {
  static const std::vector<std::pair<WeaponType, const char*>>& Names();
};

}  // namespace dovra
