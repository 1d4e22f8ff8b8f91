/*
 * Extracts a picture's width and height, choosing the parser by the file's first byte, which is
 * peeked so that the parser still sees it. The PNG path checks a fixed 24-byte header; the JPEG
 * path walks marker segments until it meets a frame header. Both pass their numbers through
 * Checked, which rejects zero and oversized values.
 */
#include "engine/ui/image_size.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace dovra {

namespace {

// Both formats store numbers high byte first, so the bytes 00 00 05 00 give 1280.
uint32_t Be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint16_t Be16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

std::optional<glm::ivec2> Checked(uint32_t w, uint32_t h) {
  if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24)) return std::nullopt;
  return glm::ivec2(static_cast<int>(w), static_cast<int>(h));
}

std::optional<glm::ivec2> Png(std::istream& in) {
  // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4).
  std::array<unsigned char, 24> h{};
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
  static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (h[i] != kSig[i]) return std::nullopt;
  if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return std::nullopt;
  return Checked(Be32(&h[16]), Be32(&h[20]));
}

std::optional<glm::ivec2> Jpeg(std::istream& in) {
  unsigned char soi[2];
  if (!in.read(reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8) return std::nullopt;
  // The guard ends the walk after 1000 markers, however long the file is.
  for (int guard = 0; guard < 1000; ++guard) {
    int c = in.get();
    if (c != 0xFF) return std::nullopt;
    while (c == 0xFF) c = in.get();  // fill bytes
    if (c == EOF) return std::nullopt;
    const int marker = c;
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end of image, or scan before any frame
    unsigned char len[2];
    if (!in.read(reinterpret_cast<char*>(len), 2)) return std::nullopt;
    const uint16_t length = Be16(len);
    if (length < 2) return std::nullopt;
    // C0 to CF are frame headers, except C4, C8 and CC, which share the range but carry no picture
    // size.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      unsigned char f[5];  // precision, height, width
      if (length < 7 || !in.read(reinterpret_cast<char*>(f), 5)) return std::nullopt;
      // The height is stored before the width, so the width is read from f[3].
      return Checked(Be16(&f[3]), Be16(&f[1]));
    }
    // The length counts its own two bytes, already read, so a length of 16 skips 14 more.
    in.seekg(length - 2, std::ios::cur);
    if (!in) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<glm::ivec2> ReadImageSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const int first = in.peek();
  if (first == 0x89) return Png(in);
  if (first == 0xFF) return Jpeg(in);
  return std::nullopt;
}

}  // namespace dovra
