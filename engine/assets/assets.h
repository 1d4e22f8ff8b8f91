#pragma once
// Content referenced from scene files: object templates, audio clips and video clips.
// Paths are relative to the content folder.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace dovra {

struct AudioClip {
  std::string path;
  std::string name;     // file name without folder and extension
  double length = 0.0;  // seconds
  int sampleRate = 0;   // Hz
  int channels = 0;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;  // empty: no clip

struct VideoClip {
  std::string path;
  double length = 0.0;  // seconds
  int width = 0, height = 0;
};
using VideoClipRef = std::shared_ptr<const VideoClip>;

// An object template file; empty when `def` is null.
struct TemplateRef {
  std::string path;
  std::shared_ptr<const nlohmann::json> def;
  explicit operator bool() const { return def != nullptr; }
};

// Loads and caches content files. Errors are std::runtime_error naming the file.
//
// Content paths are relative to the content folder and stay inside it: a path that is
// absolute or climbs out with "../" is refused (FullPath gives "", Exists false, the loaders
// throw). Files that a scenario or the command line names (fixtures) may be anywhere and are
// read with the *AnyPath loaders.
class AssetCache {
 public:
  explicit AssetCache(std::string contentDir) : dir_(std::move(contentDir)) {}
  const std::string& contentDir() const { return dir_; }
  // The file behind a content path, or "" when the path leaves the content folder.
  std::string FullPath(const std::string& rel) const;
  // A regular file at that content path; never throws (a name too long reads false).
  bool Exists(const std::string& rel) const;
  static bool IsContentPath(const std::string& rel);

  std::shared_ptr<const nlohmann::json> Json(const std::string& rel);
  TemplateRef Template(const std::string& rel);
  // A JSON file or template from any path: absolute, or relative to the content folder.
  std::shared_ptr<const nlohmann::json> JsonAnyPath(const std::string& path);
  TemplateRef TemplateAnyPath(const std::string& path);
  // WAV files: the length comes from the header.
  AudioClipRef Audio(const std::string& rel);
  // Video files carry a "<file>.json" next to them with "length", "width" and "height".
  VideoClipRef Video(const std::string& rel);

 private:
  std::shared_ptr<const nlohmann::json> LoadJson(const std::string& key, const std::string& file);

  std::string dir_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>> json_;
  std::map<std::string, AudioClipRef> audio_;
  std::map<std::string, VideoClipRef> video_;
};

}  // namespace dovra
