/*
 * Answers reads from a PrefValues map and funnels the typed setters through one private write,
 * which also tells the observer.
 */
#include "engine/prefs/memory_pref_store.h"

namespace dovra {

int32_t MemoryPrefStore::GetInt(const std::string& key, int32_t def) const { return values_.Get(key, def); }
float MemoryPrefStore::GetFloat(const std::string& key, float def) const { return values_.Get(key, def); }
std::string MemoryPrefStore::GetString(const std::string& key, const std::string& def) const {
  return values_.Get(key, def);
}

void MemoryPrefStore::SetInt(const std::string& key, int32_t v) { Write(key, v); }
void MemoryPrefStore::SetFloat(const std::string& key, float v) { Write(key, v); }
void MemoryPrefStore::SetString(const std::string& key, const std::string& v) { Write(key, v); }

bool MemoryPrefStore::HasKey(const std::string& key) const { return values_.Has(key); }

void MemoryPrefStore::Save() {
  // Calling an empty std::function throws, so the observer is tested first.
  if (onFlush) onFlush();
}

std::map<std::string, PrefValue> MemoryPrefStore::All() const { return values_.All(); }

void MemoryPrefStore::Write(const std::string& key, PrefValue value) {
  // Stored before the observer runs, so an observer that reads the key back gets the new value.
  values_.Set(key, value);
  if (onWrite) onWrite(key, value);
}

}  // namespace dovra
