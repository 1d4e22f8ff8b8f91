/*
 * Finds the objects that loaded text refers to by path, reports errors with their file and key,
 * and holds back work until RunDeferred is called.
 */
#include "engine/reflect/load_context.h"

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra {

std::string LoadContext::Where() const { return key_.empty() ? file_ : file_ + ": " + key_; }

void LoadContext::Fail(const std::string& message) const { throw LoadError(Where() + ": " + message); }

void LoadContext::Warn(const std::string& message) const { rt_.log().Warning(Where() + ": " + message); }

GameObject* LoadContext::Resolve(const std::string& path) const {
  // Inside a template the search ends here: neither the roots nor the running scene is tried.
  if (templateRoot) {
    if (path == "." || path.empty()) return templateRoot;
    Transform* t = templateRoot->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (GameObject* r : roots) {
    if (r->name != first) continue;
    if (slash == std::string::npos) return r;
    // Roots may share a name, so a failed lookup moves on to the next one. "Tank/Gun/Tip" looks
    // for "Gun/Tip" under each root named "Tank".
    if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  if (searchRuntime) return rt_.Find(path);
  return nullptr;
}

void LoadContext::Defer(std::function<void()> fn) { deferred_.emplace_back(key_, std::move(fn)); }

void LoadContext::RunDeferred() {
  // Taking the list first lets fn call Defer without disturbing this loop; such work waits for the
  // next RunDeferred.
  auto work = std::move(deferred_);
  deferred_.clear();
  for (auto& [key, fn] : work) {
    key_ = key;
    fn();
  }
}

}  // namespace dovra
