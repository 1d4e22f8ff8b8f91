#pragma once
// Reading one value of a scenario: each helper checks the value's kind and range and throws
// BadScenario naming `what` (a key such as "seed" or "pointer.id") when it does not fit.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/scenario_steps.h"

namespace dovra {

// A whole number from lo to hi (a real with no fraction counts).
int64_t WholeIn(const nlohmann::json& j, const std::string& what, int64_t lo, int64_t hi);
// A number from lo to hi.
double NumberIn(const nlohmann::json& j, const std::string& what, double lo, double hi);
bool Flag(const nlohmann::json& j, const std::string& what);
const std::string& TextOf(const nlohmann::json& j, const std::string& what);

// The longest stretch one `run` or `frames` step may advance: about a year at 60 frames per
// second, so that a count of frames always fits.
inline constexpr int64_t kMaxStepFrames = 2'000'000'000;

}  // namespace dovra
