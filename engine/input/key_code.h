#pragma once
// Keys of the keyboard and the three mouse buttons, by name. The names are what scene files
// ("IginitionKey": "E"), scenario steps ({"key": "Escape"}) and the front ends use.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace dovra {

enum class KeyCode : int {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftBracket, RightBracket,  // "[" and "]"
  Mouse0, Mouse1, Mouse2,  // left, right, middle mouse button
  Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// The canonical name ("E", "Space", "LeftArrow", "Alpha1", "Mouse0"); "None" for None.
const char* KeyCodeName(KeyCode key);
// The canonical names, plus a few spellings front ends and scenarios use: lower-case letters
// ("e"), digits ("1" for Alpha1), "Enter", "Esc", "[" and "]". Empty for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

template <class E>
struct EnumTraits;
template <>
struct EnumTraits<KeyCode> {
  static const std::vector<std::pair<KeyCode, const char*>>& Names();
};

}  // namespace dovra
