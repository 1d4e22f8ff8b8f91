#include "engine/assets/assets.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace dovra {

namespace fs = std::filesystem;

std::string AssetCache::FullPath(const std::string& rel) const {
  if (fs::path(rel).is_absolute()) return rel;
  return (fs::path(dir_) / rel).string();
}

bool AssetCache::Exists(const std::string& rel) const { return fs::is_regular_file(FullPath(rel)); }

std::shared_ptr<const nlohmann::json> AssetCache::Json(const std::string& rel) {
  if (auto it = json_.find(rel); it != json_.end()) return it->second;
  std::ifstream in(FullPath(rel));
  if (!in) throw std::runtime_error(rel + ": cannot open file");
  auto j = std::make_shared<nlohmann::json>(nlohmann::json::parse(in, nullptr, false));
  if (j->is_discarded()) throw std::runtime_error(rel + ": not valid JSON");
  json_[rel] = j;
  return j;
}

TemplateRef AssetCache::Template(const std::string& rel) { return TemplateRef{rel, Json(rel)}; }

namespace {
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

AudioClipRef AssetCache::Audio(const std::string& rel) {
  if (auto it = audio_.find(rel); it != audio_.end()) return it->second;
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
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(ch, "data", 4) == 0) {
      if (byteRate == 0) throw std::runtime_error(rel + ": WAV data before its format");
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
  if (!Exists(rel)) throw std::runtime_error(rel + ": cannot open video clip");
  auto meta = Json(rel + ".json");
  auto clip = std::make_shared<VideoClip>();
  clip->path = rel;
  clip->length = meta->value("length", 0.0);
  clip->width = meta->value("width", 0);
  clip->height = meta->value("height", 0);
  if (clip->length <= 0) throw std::runtime_error(rel + ".json: missing a positive \"length\"");
  video_[rel] = clip;
  return clip;
}

}  // namespace dovra
