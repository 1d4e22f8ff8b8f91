/*
 * Converts keys to names and back through one table indexed by the enumerator's value, so both
 * lookups and the EnumTraits list use the same spelling.
 */
#include "engine/input/key_code.h"

#include <array>

namespace dovra {

namespace {

// Entry i names the KeyCode of value i. A name left out would shift the later ones and leave a
// null pointer at the end.
constexpr std::array<const char*, kKeyCodeCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftBracket", "RightBracket",
    "Mouse0", "Mouse1", "Mouse2",
};

}  // namespace

const char* KeyCodeName(KeyCode key) {
  const int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCodeCount ? kNames[i] : "None";
}

// Case-sensitive table names are tried before the short spellings. "None" is a known name and
// yields KeyCode::None, not an empty result.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (int i = 0; i < kKeyCodeCount; ++i)
    if (name == kNames[i]) return static_cast<KeyCode>(i);
  if (name.size() == 1) {
    const char c = name[0];
    // Needs A to Z contiguous in the enum: 'c' gives A + 2, which is C.
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  if (name == "Enter") return KeyCode::Return;
  if (name == "Esc") return KeyCode::Escape;
  if (name == "[") return KeyCode::LeftBracket;
  if (name == "]") return KeyCode::RightBracket;
  return std::nullopt;
}

const std::vector<std::pair<KeyCode, const char*>>& EnumTraits<KeyCode>::Names() {
  // Built on the first call and shared by later ones, in enum order.
  static const std::vector<std::pair<KeyCode, const char*>> names = [] {
    std::vector<std::pair<KeyCode, const char*>> v;
    for (int i = 0; i < kKeyCodeCount; ++i) v.emplace_back(static_cast<KeyCode>(i), kNames[i]);
    return v;
  }();
  return names;
}

}  // namespace dovra
