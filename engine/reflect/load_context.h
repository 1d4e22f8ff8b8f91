#pragma once
// What reading a scene file, template or scenario value needs: where the text came from (for
// error messages), how to find referenced objects, and the reference resolutions that wait
// until every object of the file exists.
#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/type_info.h"

namespace dovra {

class GameObject;

class LoadContext {
 public:
  LoadContext(Runtime& rt, std::string file) : rt_(rt), file_(std::move(file)) {}

  Runtime& rt() const { return rt_; }
  const std::string& file() const { return file_; }
  const std::string& key() const { return key_; }
  void SetKey(std::string key) { key_ = std::move(key); }
  // "file: key: message"
  [[noreturn]] void Fail(const std::string& message) const;
  // A console warning "file: key: message" (a value that was clamped into its range).
  void Warn(const std::string& message) const;
  std::string Where() const;

  // References resolve against these roots (a scene's top level) ...
  std::vector<GameObject*> roots;
  // ... or, inside a template, against its root ("." is the root itself).
  GameObject* templateRoot = nullptr;
  // When set, references that do not resolve among the roots are looked up in the running
  // scene and among the surviving objects (scenario values).
  bool searchRuntime = false;

  GameObject* Resolve(const std::string& path) const;
  // Queues work for after every object exists; errors thrown there name `key`.
  void Defer(std::function<void()> fn);
  void RunDeferred();

 private:
  Runtime& rt_;
  std::string file_;
  std::string key_;
  std::vector<std::pair<std::string, std::function<void()>>> deferred_;
};

}  // namespace dovra
