/*
 * Changes the stored coin balance by a given amount, within the 32-bit range.
 */
#include "game/level/pref_keys.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/pref_store.h"

namespace dovra::prefs {

int32_t AddCoins(PrefStore& store, int64_t delta) {
  // Added in 64 bits, a balance of 2147483600 plus 100 is stored as 2147483647 instead of
  // wrapping.
  const int64_t sum = static_cast<int64_t>(store.GetInt(kCoinSave, 0)) + delta;
  const auto result = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                                std::numeric_limits<int32_t>::max()));
  store.SetInt(kCoinSave, result);
  return result;
}

}  // namespace dovra::prefs
