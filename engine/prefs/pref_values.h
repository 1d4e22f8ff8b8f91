#pragma once
// The live values of a preference store: a map from key to typed value with the store's read
// rules (absent key or other kind reads as the default). Shared by the store implementations.
#include <map>
#include <string>

#include "engine/prefs/pref_store.h"

namespace dovra {

class PrefValues {
 public:
  // The value of `key` if it holds a T, else `def`.
  template <class T>
  T Get(const std::string& key, const T& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
  }

  void Set(const std::string& key, PrefValue value) { values_.insert_or_assign(key, std::move(value)); }
  bool Has(const std::string& key) const { return values_.contains(key); }
  const std::map<std::string, PrefValue>& All() const { return values_; }
  void Clear() { values_.clear(); }

 private:
  std::map<std::string, PrefValue> values_;
};

}  // namespace dovra
