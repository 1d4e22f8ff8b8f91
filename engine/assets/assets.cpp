/*
 * Turns content paths into files and loads JSON, WAV headers and video metadata on first request,
 * then serves the same shared, read-only object from a map per type. The content loaders check the
 * path before opening anything, while the AnyPath loaders skip that check. An entry is stored only
 * after its load has succeeded, so a failed load throws and is tried again on the next request.
 */
#include "engine/assets/assets.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/io/json_input.h"

namespace dovra {

namespace fs = std::filesystem;

namespace {
void RequireContentPath(const std::string& rel) {
  if (!AssetCache::IsContentPath(rel))
    throw std::runtime_error(rel + ": not a content path (content paths are relative and stay inside the content folder)");
}
}  // namespace

bool AssetCache::IsContentPath(const std::string& rel) {
  // An embedded zero byte would end the name early once it reaches a system call taking a C
  // string, so the file opened would differ from the path checked.
  if (rel.empty() || rel.find('\0') != std::string::npos) return false;
  const fs::path p(rel);
  // Both parts are tested because on Windows "C:x" has a root name without a root directory, and
  // "/x" the reverse.
  if (p.has_root_name() || p.has_root_directory()) return false;
  // Climbing out: a ".." that is not undone by a folder before it.
  int depth = 0;
  // Works on the text alone, so a path to a missing file can pass. "a/../b" runs through depths 1,
  // 0, 1 and is accepted; "a/../../b" reaches -1 and is refused, even if later folders would bring
  // the depth back up.
  for (const fs::path& part : p) {
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  return true;
}

std::string AssetCache::FullPath(const std::string& rel) const {
  if (!IsContentPath(rel)) return {};
  return (fs::path(dir_) / rel).string();
}

bool AssetCache::Exists(const std::string& rel) const {
  const std::string full = FullPath(rel);
  std::error_code ec;
  return !full.empty() && fs::is_regular_file(full, ec);
}

std::shared_ptr<const nlohmann::json> AssetCache::LoadJson(const std::string& key, const std::string& file) {
  // The key is the path as the caller spelled it, so "a.json" and "./a.json" are loaded and kept
  // separately. Json and JsonAnyPath can share this map because a relative path resolves to the
  // same file in both.
  if (auto it = json_.find(key); it != json_.end()) return it->second;
  auto j = std::make_shared<const nlohmann::json>(ReadJsonFile(file, key));
  json_[key] = j;
  return j;
}

std::shared_ptr<const nlohmann::json> AssetCache::Json(const std::string& rel) {
  // Comes before the cache lookup, so a file from outside the folder that JsonAnyPath has cached
  // is still refused here.
  RequireContentPath(rel);
  return LoadJson(rel, FullPath(rel));
}

std::shared_ptr<const nlohmann::json> AssetCache::JsonAnyPath(const std::string& path) {
  return LoadJson(path, fs::path(path).is_absolute() ? path : (fs::path(dir_) / path).string());
}

TemplateRef AssetCache::Template(const std::string& rel) { return TemplateRef{rel, Json(rel)}; }
TemplateRef AssetCache::TemplateAnyPath(const std::string& path) { return TemplateRef{path, JsonAnyPath(path)}; }

namespace {
// Little-endian, as WAV files are. The top byte is widened before its shift, since as a plain int
// a value of 128 or more would run into the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

AudioClipRef AssetCache::Audio(const std::string& rel) {
  // May precede the path check because only paths that passed it are ever stored in this map.
  if (auto it = audio_.find(rel); it != audio_.end()) return it->second;
  RequireContentPath(rel);
  std::ifstream in(FullPath(rel), std::ios::binary);
  if (!in) throw std::runtime_error(rel + ": cannot open audio clip");
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    throw std::runtime_error(rel + ": not a WAV file");
  auto clip = std::make_shared<AudioClip>();
  clip->path = rel;
  clip->name = fs::path(rel).stem().string();
  uint32_t byteRate = 0;
  // Walks the chunks, each a four-byte id and a four-byte size followed by its content, until the
  // data chunk or the end of the file. Unknown chunks are skipped.
  for (;;) {
    unsigned char ch[8];
    if (!in.read(reinterpret_cast<char*>(ch), 8)) break;
    const uint32_t size = U32(ch + 4);
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16))
        throw std::runtime_error(rel + ": damaged WAV format chunk");
      clip->channels = U16(fmt + 2);
      clip->sampleRate = static_cast<int>(U32(fmt + 4));
      byteRate = U32(fmt + 8);
      // Skips what is left of the chunk after the 16 bytes read, plus the pad byte that follows an
      // odd size: 18 skips 2, and 17 skips 1 + 1.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(ch, "data", 4) == 0) {
      // The format must come first, as its byte rate is the divisor below.
      if (byteRate == 0) throw std::runtime_error(rel + ": WAV data before its format");
      // Uses the size the header declares, without reading samples: 176400 bytes at 88200 bytes
      // per second give 2 s.
      clip->length = static_cast<double>(size) / byteRate;
      break;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  if (byteRate == 0) throw std::runtime_error(rel + ": WAV file without audio data");
  audio_[rel] = clip;
  return clip;
}

VideoClipRef AssetCache::Video(const std::string& rel) {
  if (auto it = video_.find(rel); it != video_.end()) return it->second;
  RequireContentPath(rel);
  if (!Exists(rel)) throw std::runtime_error(rel + ": cannot open video clip");
  // Goes through Json, so the metadata is also cached there under its own path.
  auto meta = Json(rel + ".json");
  auto clip = std::make_shared<VideoClip>();
  clip->path = rel;
  // A null value gives 0 without a range check. The range test is written as a negated "inside",
  // so that a NaN would fail it too.
  auto number = [&](const char* key, double lo, double hi) {
    const nlohmann::json& v = MemberOrNull(*meta, key);
    if (v.is_null()) return 0.0;
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi))
      throw std::runtime_error(rel + ".json: \"" + key + "\" expects a number from " + std::to_string(static_cast<long>(lo)) +
                               " to " + std::to_string(static_cast<long>(hi)));
    return v.get<double>();
  };
  clip->length = number("length", 0.0, 86400.0);
  clip->width = static_cast<int>(number("width", 0.0, 16384.0));
  clip->height = static_cast<int>(number("height", 0.0, 16384.0));
  // Length is required, and one left out arrives here as 0; width and height may stay 0.
  if (clip->length <= 0) throw std::runtime_error(rel + ".json: missing a positive \"length\"");
  video_[rel] = clip;
  return clip;
}

}  // namespace dovra
