#pragma once
// The cloud services the game talks to: a dependency check, remote configuration (fetch,
// activate, typed getters) and analytics event logging. The desktop game and the scenario
// runner use the local stand-in (local_cloud_services.h); a phone build puts the vendor SDK
// behind the same interface.
//
// Every asynchronous operation completes through the engine's MainThreadDispatcher: the
// callback never runs inside the call that started the work, always on a later main-thread
// turn.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace dovra::cloud {

// Dependency status reported by CheckAndFixDependenciesAsync. The service is usable only with
// kDependencyAvailable; any other value means it is not.
inline constexpr int kDependencyAvailable = 0;
// The status of a service that is unavailable for a reason other than the listed ones.
inline constexpr int kDependencyUnavailableOther = 7;

// Outcome of the most recent remote-configuration fetch.
enum class LastFetchStatus : int {
  Success = 0,
  Failure = 1,
  Pending = 2,  // no fetch has finished yet, or the last one never came back
};

// What the service knows about its fetches.
struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  // Wall-clock time (UTC) at which the last successful fetch completed; the epoch when none
  // has succeeded yet.
  std::chrono::system_clock::time_point fetchTime{};

  // fetchTime in milliseconds since the Unix epoch.
  int64_t FetchTimeMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(fetchTime.time_since_epoch())
        .count();
  }
};

// The finished (or abandoned) fetch handed to the FetchAsync callback.
//  success: IsCompleted() true,  IsFaulted() false;
//  failure: IsCompleted() true,  IsFaulted() true;
//  pending: IsCompleted() false, IsFaulted() false (the fetch never came back).
class FetchTask {
 public:
  FetchTask() = default;
  FetchTask(bool completed, bool faulted) : completed_(completed), faulted_(faulted) {}
  bool IsCompleted() const { return completed_; }
  bool IsFaulted() const { return faulted_; }

 private:
  bool completed_ = false;
  bool faulted_ = false;
};

// One named analytics parameter. Text values are UTF-8.
struct Parameter {
  std::string name;
  std::variant<int64_t, double, std::string> value;
  bool operator==(const Parameter&) const = default;
};

class CloudServices {
 public:
  virtual ~CloudServices() = default;

  // --- Dependencies ---
  // Checks (and, where it can, fixes) what the service needs on this device; `done` receives
  // the status, kDependencyAvailable (0) when the service can be used.
  virtual void CheckAndFixDependenciesAsync(std::function<void(int status)> done) = 0;

  // --- Remote configuration ---
  // Fetches the server's values. A successful fetch younger than `cacheExpirationSeconds`
  // (s) is reused without asking the server; 0 always asks. The fetched values are held
  // aside: getters do not see them until ActivateAsync makes them current.
  virtual void FetchAsync(double cacheExpirationSeconds,
                          std::function<void(const FetchTask&)> done) = 0;
  virtual FetchInfo Info() const = 0;
  // Makes the last fetched values the current ones. `done` receives true when a fetched set
  // was activated, false when there was nothing new to activate (current values unchanged).
  virtual void ActivateAsync(std::function<void(bool activated)> done) = 0;

  // Getters read the current (activated) values. A missing key reads 0, false or "".
  // Conversions, by the stored value's kind:
  //  number  -> GetDouble: the number; GetBool: true unless 0; GetString: its invariant
  //             JSON text, "." as the decimal point (3 reads "3", 2.7 reads "2.7").
  //  bool    -> GetDouble: 1 or 0; GetBool: itself; GetString: "true" or "false".
  //  text    -> GetDouble: the number the whole text spells in invariant form ("2.7", "-3",
  //             "1e3", surrounding blanks allowed), else 0; GetBool: true for "true",
  //             "yes", "on" (any letter case, surrounding blanks allowed) and for a number
  //             text other than 0 ("1"), else false; GetString: the text itself.
  //  JSON object or array -> GetDouble 0, GetBool false, GetString its compact JSON text.
  virtual double GetDouble(const std::string& key) const = 0;
  virtual bool GetBool(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key) const = 0;
  virtual bool HasKey(const std::string& key) const = 0;

  // --- Analytics ---
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
};

}  // namespace dovra::cloud
