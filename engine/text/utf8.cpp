/*
 * Measures and cuts UTF-8 text by finding the bytes that begin a character; nothing is decoded or
 * validated.
 */
#include "engine/text/utf8.h"

namespace dovra {

namespace {
// Continuation bytes match 10xxxxxx, so the pair C3 A9 counts once.
bool StartsCharacter(unsigned char c) { return (c & 0xC0) != 0x80; }
}  // namespace

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += StartsCharacter(c);
  return n;
}

std::string Utf8Prefix(const std::string& s, size_t chars) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (StartsCharacter(static_cast<unsigned char>(s[i]))) {
      if (seen == chars) return s.substr(0, i);
      ++seen;
    }
  return s;
}

}  // namespace dovra
