#pragma once
// The local stand-in for the cloud services, used by the desktop game, the scenario runner and
// tests. It answers from a LocalCloudConfig: the dependency check and fetches complete after
// their configured delays (real seconds on the MainThreadDispatcher), the "server" holds the
// config's values, and analytics events go to the attached observers (the scenario trace, the
// desktop game's analytics file). It writes nothing to the console itself.
//
// Behaviour decided when a call is made: the dependency status and the fetch outcome are the
// config's at that moment, and a fetch takes a copy of the server values then.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/main_thread.h"
#include "sdk/cloud/cloud_services.h"
#include "sdk/cloud/local_cloud_config.h"

namespace dovra::cloud {

// Receives every analytics event as it is logged. `parameters` is null for an event logged
// without a parameter list, else the list as given (possibly empty).
using AnalyticsObserver =
    std::function<void(const std::string& name, const std::vector<Parameter>* parameters)>;

// Source of the UTC wall-clock time (fetch times, cache age).
using WallClock = std::function<std::chrono::system_clock::time_point()>;

class LocalCloudServices final : public CloudServices {
 public:
  // Throws std::invalid_argument for a config out of range (negative delay, fetch status not
  // 0..2, values not an object). Without `clock` the system clock is used.
  LocalCloudServices(MainThreadDispatcher& dispatcher, LocalCloudConfig config,
                     WallClock clock = {});
  // Completions still queued when the service is destroyed are dropped.
  LocalCloudServices(const LocalCloudServices&) = delete;
  LocalCloudServices& operator=(const LocalCloudServices&) = delete;

  void CheckAndFixDependenciesAsync(std::function<void(int status)> done) override;

  void FetchAsync(double cacheExpirationSeconds,
                  std::function<void(const FetchTask&)> done) override;
  FetchInfo Info() const override { return info_; }
  void ActivateAsync(std::function<void(bool activated)> done) override;

  double GetDouble(const std::string& key) const override;
  bool GetBool(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;
  bool HasKey(const std::string& key) const override;

  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;

  // Observers are called in the order they were added; returns an id for removal.
  int AddAnalyticsObserver(AnalyticsObserver observer);
  void RemoveAnalyticsObserver(int id);

  // The behaviour and the server values; changes apply to calls made afterwards. Throws
  // std::invalid_argument as the constructor does.
  const LocalCloudConfig& Config() const { return config_; }
  void SetConfig(LocalCloudConfig config);

  // The current (activated) values, as the getters see them.
  const nlohmann::json& ActiveValues() const { return active_; }

 private:
  void CompleteFetch(int status, nlohmann::json values);
  void Notify(const std::string& name, const std::vector<Parameter>* parameters);

  MainThreadDispatcher& dispatcher_;
  LocalCloudConfig config_;
  WallClock clock_;
  FetchInfo info_;
  nlohmann::json active_ = nlohmann::json::object();
  std::optional<nlohmann::json> fetched_;  // fetched and not yet activated
  // The last successful fetch, reused by fetches within their cache expiration.
  std::optional<std::chrono::system_clock::time_point> lastSuccess_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // guards queued completions
  int nextObserver_ = 1;
  std::vector<std::pair<int, AnalyticsObserver>> observers_;
};

}  // namespace dovra::cloud
