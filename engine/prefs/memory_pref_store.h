#pragma once
// A preference store that lives only in memory: for tests and the scenario runner.
// Save() keeps nothing but still reports the flush to the observer.
#include "engine/prefs/pref_store.h"
#include "engine/prefs/pref_values.h"

namespace dovra {

class MemoryPrefStore final : public PrefStore {
 public:
  int32_t GetInt(const std::string& key, int32_t def = 0) const override;
  float GetFloat(const std::string& key, float def = 0.0f) const override;
  std::string GetString(const std::string& key, const std::string& def = "") const override;
  void SetInt(const std::string& key, int32_t v) override;
  void SetFloat(const std::string& key, float v) override;
  void SetString(const std::string& key, const std::string& v) override;
  bool HasKey(const std::string& key) const override;
  void Save() override;
  std::map<std::string, PrefValue> All() const override;

 private:
  void Write(const std::string& key, PrefValue value);

  PrefValues values_;
};

}  // namespace dovra
