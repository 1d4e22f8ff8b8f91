/*
 * Plays the cloud services in memory, with completions queued on the main-thread dispatcher.
 * Server values move in two steps: a successful fetch puts a copy in fetched_, and an activation
 * moves that into active_, the only place the getters read. Until both have completed, a key reads
 * as 0, false or empty text. Analytics events take no part in this and go straight to the
 * observers during the LogEvent call.
 */
#include "sdk/cloud/local_cloud_services.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace dovra::cloud {

namespace {

void Validate(const LocalCloudConfig& c) {
  // Written as !(x >= 0) so that NaN, for which every comparison is false, is rejected along with
  // negative delays.
  if (!(c.dependencyDelay >= 0.0)) throw std::invalid_argument("cloud: dependencyDelay < 0");
  if (!(c.fetchDelay >= 0.0)) throw std::invalid_argument("cloud: fetchDelay < 0");
  if (!(c.activateDelay >= 0.0)) throw std::invalid_argument("cloud: activateDelay < 0");
  if (c.fetchStatus < 0 || c.fetchStatus > 2)
    throw std::invalid_argument("cloud: fetchStatus must be 0, 1 or 2");
  if (!c.values.is_object()) throw std::invalid_argument("cloud: values must be a JSON object");
}

std::string_view Trim(std::string_view s) {
  auto blank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The number a whole text spells, in invariant form; 0 when it spells none.
double TextToDouble(std::string_view text) {
  text = Trim(text);
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must consume the whole trimmed text: " 1.5 " gives 1.5, but "12px" stops at the p
  // and gives 0. The finite check turns "inf" and "nan", which from_chars accepts, into 0 as well.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.0;
  return value;
}

// "true", "yes", "on" (any letter case) or a number text other than 0.
bool TextToBool(std::string_view text) {
  text = Trim(text);
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (lower == "true" || lower == "yes" || lower == "on") return true;
  return TextToDouble(text) != 0.0;
}

}  // namespace

LocalCloudServices::LocalCloudServices(MainThreadDispatcher& dispatcher, LocalCloudConfig config,
                                       WallClock clock)
    : dispatcher_(dispatcher), config_(std::move(config)), clock_(std::move(clock)) {
  // Checks the member, since the parameter has already been moved from.
  Validate(config_);
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

void LocalCloudServices::SetConfig(LocalCloudConfig config) {
  // Checked before the assignment, so a rejected config leaves the current one in force.
  Validate(config);
  config_ = std::move(config);
}

void LocalCloudServices::CheckAndFixDependenciesAsync(std::function<void(int status)> done) {
  int status = config_.dependencyStatus;
  // The queued call can outlast this service, so it holds a weak reference to alive_, which
  // expires when the service is destroyed.
  dispatcher_.Post(config_.dependencyDelay, [alive = std::weak_ptr<bool>(alive_), status,
                                             done = std::move(done)] {
    if (alive.expired() || !done) return;
    done(status);
  });
}

void LocalCloudServices::FetchAsync(double cacheExpirationSeconds,
                                    std::function<void(const FetchTask&)> done) {
  std::weak_ptr<bool> alive = alive_;
  // Only a success sets lastSuccess_, so failed fetches never count as cached. After a success at
  // 100 s with an expiration of 60, a call at 130 s (age 30) is answered from the cache and one at
  // 170 s (age 70) goes to the server. An expiration of 0, or a clock set back so that the age is
  // negative, also goes to the server.
  if (lastSuccess_ && cacheExpirationSeconds > 0.0) {
    auto age = std::chrono::duration<double>(clock_() - *lastSuccess_).count();
    if (age >= 0.0 && age < cacheExpirationSeconds) {
      // Served from the cache: the server is not asked and nothing new is fetched.
      dispatcher_.Post(0.0, [alive, done = std::move(done)] {
        if (alive.expired() || !done) return;
        done(FetchTask(true, false));
      });
      return;
    }
  }
  int status = config_.fetchStatus;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  dispatcher_.Post(config_.fetchDelay, [this, alive, status, values = config_.values,
                                        done = std::move(done)]() mutable {
    if (alive.expired()) return;
    // State is updated before the callback runs, so `done` can read the new Info() or start an
    // activation that will find these values.
    CompleteFetch(status, std::move(values));
    // Status 0 gives (true, false), the same as a cached answer; 1 gives (true, true) and 2 gives
    // (false, false).
    if (done) done(FetchTask(status != 2, status == 1));
  });
}

void LocalCloudServices::CompleteFetch(int status, nlohmann::json values) {
  // Only success touches fetched_ and lastSuccess_. After a failed or pending fetch, values from
  // an earlier success can still be activated, and a second success before activation replaces the
  // first.
  switch (status) {
    case 0:
      info_.lastFetchStatus = LastFetchStatus::Success;
      info_.fetchTime = clock_();
      lastSuccess_ = info_.fetchTime;
      fetched_ = std::move(values);
      break;
    case 1: info_.lastFetchStatus = LastFetchStatus::Failure; break;
    default: info_.lastFetchStatus = LastFetchStatus::Pending; break;
  }
}

void LocalCloudServices::ActivateAsync(std::function<void(bool activated)> done) {
  dispatcher_.Post(config_.activateDelay,
                   [this, alive = std::weak_ptr<bool>(alive_), done = std::move(done)] {
                     if (alive.expired()) return;
                     // Tested when the completion runs, not when the call was made, so a fetch
                     // that completes in between is included.
                     bool activated = fetched_.has_value();
                     if (activated) {
                       active_ = std::move(*fetched_);
                       // A moved-from optional still holds a value. Without the reset, the next
                       // activation would report true and replace active_ with the emptied JSON.
                       fetched_.reset();
                     }
                     if (done) done(activated);
                   });
}

bool LocalCloudServices::HasKey(const std::string& key) const { return active_.contains(key); }

double LocalCloudServices::GetDouble(const std::string& key) const {
  auto it = active_.find(key);
  if (it == active_.end()) return 0.0;
  if (it->is_number()) return it->get<double>();
  if (it->is_boolean()) return it->get<bool>() ? 1.0 : 0.0;
  if (it->is_string()) return TextToDouble(it->get_ref<const std::string&>());
  return 0.0;
}

bool LocalCloudServices::GetBool(const std::string& key) const {
  auto it = active_.find(key);
  if (it == active_.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0.0;
  if (it->is_string()) return TextToBool(it->get_ref<const std::string&>());
  return false;
}

std::string LocalCloudServices::GetString(const std::string& key) const {
  auto it = active_.find(key);
  if (it == active_.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  // Other types come back as compact JSON text, such as true or {"a":1}. Invalid UTF-8 is replaced
  // instead of making dump throw.
  return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LocalCloudServices::LogEvent(const std::string& name) { Notify(name, nullptr); }

void LocalCloudServices::LogEvent(const std::string& name,
                                  const std::vector<Parameter>& parameters) {
  Notify(name, &parameters);
}

void LocalCloudServices::Notify(const std::string& name,
                                const std::vector<Parameter>* parameters) {
  // A copy, so that an observer may add or remove observers while being called.
  auto observers = observers_;
  for (auto& [id, observer] : observers) observer(name, parameters);
}

int LocalCloudServices::AddAnalyticsObserver(AnalyticsObserver observer) {
  observers_.emplace_back(nextObserver_, std::move(observer));
  return nextObserver_++;
}

void LocalCloudServices::RemoveAnalyticsObserver(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

}  // namespace dovra::cloud
