#pragma once
// Characters of UTF-8 texts, for typing a text out one character at a time.
#include <cstddef>
#include <string>

namespace dovra {

// Number of characters (code points) of `s`.
size_t Utf8Length(const std::string& s);
// The first `chars` characters of `s` (all of it when it has fewer).
std::string Utf8Prefix(const std::string& s, size_t chars);

}  // namespace dovra
