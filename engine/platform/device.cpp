/*
 * Holds the device state that front ends set and the game reads, and records what the game asks
 * for. Web addresses are checked, stored, traced and then handed to a callback. Permission
 * requests take a longer path: callbacks queue under the permission's name, one answer is posted
 * to the main thread, and that answer updates the granted set before the queued callbacks run.
 */
#include "engine/platform/device.h"

#include <algorithm>
#include <cctype>

#include "engine/render/quality_levels.h"
#include "engine/runtime/runtime.h"

namespace dovra {

namespace {

// A scheme is letters, digits, '+', '-' or '.', starting with a letter, then ':'.
bool HasScheme(const std::string& url) {
  const size_t colon = url.find(':');
  // Something must stand on both sides of the first colon, so ":x" and "https:" both fail.
  if (colon == std::string::npos || colon == 0 || colon + 1 == url.size()) return false;
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool HasSpaceOrControl(const std::string& url) {
  return std::any_of(url.begin(), url.end(), [](char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // The unsigned cast keeps UTF-8 bytes from 0x80 up out of this range; as negative chars they
    // would count as controls.
    return c <= 0x20 || c == 0x7f;
  });
}

Json PermissionRecord(const char* call, const std::string& name) {
  return Json{{"type", "permission"}, {"call", call}, {"name", name}};
}

}  // namespace

Device::Device(Runtime& rt) : rt_(rt), qualityLevel_(kDefaultQualityLevel) {
  for (const QualityLevel& q : QualityLevels()) qualityNames_.push_back(q.name);
}

void Device::SetOnline(bool online) {
  reachability_ = online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Device::SetVSyncCount(int count) { vSyncCount_ = std::clamp(count, 0, 4); }

void Device::SetQualityLevel(int index, bool applyExpensiveChanges) {
  // With three names, -1 becomes 0 and 7 becomes 2. The name list must not be empty, or the upper
  // bound falls below the lower.
  qualityLevel_ = std::clamp(index, 0, static_cast<int>(qualityNames_.size()) - 1);
  qualityExpensive_ = applyExpensiveChanges;
}

bool Device::OpenURL(const std::string& url) {
  if (url.empty() || !HasScheme(url) || HasSpaceOrControl(url)) {
    // Json::dump escapes control characters, so the line shows exactly what was refused.
    rt_.log().Warning("OpenURL refused " + Json(url).dump() + ": not a web address");
    return false;
  }
  openedUrls_.push_back(url);
  rt_.Trace({{"type", "url"}, {"url", url}});
  if (onOpenUrl) onOpenUrl(url);
  return true;
}

void Device::SetAppPaused(bool paused) {
  if (paused == paused_) return;
  // Stored before raising, so handlers that read isPaused() see the new state.
  paused_ = paused;
  onApplicationPause.Raise(nullptr, AppPauseArgs{paused});
}

bool Device::HasUserAuthorizedPermission(const std::string& name) {
  rt_.Trace(PermissionRecord("has", name));
  return granted_.count(name) != 0;
}

void Device::RequestUserPermission(const std::string& name, std::function<void(bool)> done) {
  rt_.Trace(PermissionRecord("request", name));
  auto [it, first] = pending_.try_emplace(name);
  it->second.push_back(std::move(done));
  if (!first) return;  // the answer already on its way covers this request too
  const bool already = granted_.count(name) != 0;
  const bool grant = already || standIn_.grant;
  const double delay = already ? 0.0 : std::max(0.0, standIn_.delaySeconds);
  rt_.mainThread().Post(delay, [this, name, grant] { Answer(name, grant); });
}

void Device::SetPermissionGranted(const std::string& name, bool granted) {
  if (granted)
    granted_.insert(name);
  else
    granted_.erase(name);
}

void Device::Answer(const std::string& name, bool granted) {
  auto it = pending_.find(name);
  if (it == pending_.end()) return;
  // Callbacks are taken out and the entry erased before any runs, so a callback may request the
  // same permission again and start a fresh wait.
  auto callbacks = std::move(it->second);
  pending_.erase(it);
  if (granted) granted_.insert(name);
  rt_.Trace(PermissionRecord(granted ? "granted" : "denied", name));
  for (auto& cb : callbacks)
    if (cb) cb(granted);
}

}  // namespace dovra
