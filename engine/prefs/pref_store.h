#pragma once
// The key-value preference store: everything the game remembers between launches.
// Values are 32-bit signed integers, 32-bit floats or texts, one kind per key. Writes take
// effect at once (a read right after a write sees it); Save() is the explicit durability
// point. The game never deletes a key.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace dovra {

using PrefValue = std::variant<int32_t, float, std::string>;

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // Typed reads. A key that is absent, or that holds a value of another kind, reads as `def`.
  virtual int32_t GetInt(const std::string& key, int32_t def = 0) const = 0;
  virtual float GetFloat(const std::string& key, float def = 0.0f) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;

  // Writes. A write replaces the key's value and its kind.
  virtual void SetInt(const std::string& key, int32_t v) = 0;
  virtual void SetFloat(const std::string& key, float v) = 0;
  virtual void SetString(const std::string& key, const std::string& v) = 0;

  // True when the key holds a value of any kind.
  virtual bool HasKey(const std::string& key) const = 0;

  // The explicit durability point ("flush"): every earlier write goes to disk. The in-memory
  // store completes it at once; the SQLite store in the background (see there).
  virtual void Save() = 0;

  // Every key with its value, for traces and debugging.
  virtual std::map<std::string, PrefValue> All() const = 0;

  // Delivers, on the calling (game) thread, what a store finished in the background: completed
  // flushes to onFlush, its errors to the log. The runtime calls it once per frame, at the end.
  virtual void Poll() {}

  // Observers, called after every write (with the key and its new value) and after every
  // completed flush, on the game thread. The scenario trace uses them.
  std::function<void(const std::string& key, const PrefValue& value)> onWrite;
  std::function<void()> onFlush;
};

}  // namespace dovra
