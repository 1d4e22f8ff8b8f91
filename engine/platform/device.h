#pragma once
// What the game knows and asks of the device it runs on: memory, network reachability, frame
// pacing, quality levels, web pages, quitting, going to the background and runtime
// permissions. A runtime module: rt.Get<Device>().
//
// Everything here is a model: the front ends feed it (the desktop app from the real machine,
// the scenario runner from its `device` key and steps) and act on what the game asked for
// (the desktop app opens the recorded web addresses, quits when `quitRequested()`, paces frames
// by `targetFrameRate()` and `vSyncCount()`).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace dovra {

class Runtime;

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

// Raised when the app goes to the background (`paused` true) or returns to the foreground.
struct AppPauseArgs {
  bool paused = false;
};

// How the stand-in for the operating system's permission dialog answers a request.
struct PermissionStandIn {
  bool grant = true;           // the user's answer
  double delaySeconds = 0.5;   // real seconds from the request to the answer
};

class Device {
 public:
  static constexpr int kDefaultMemoryMb = 6144;

  explicit Device(Runtime& rt);

  // --- memory ---
  int systemMemorySize() const { return memoryMb_; }  // MB
  void SetSystemMemorySize(int mb) { memoryMb_ = mb < 0 ? 0 : mb; }

  // --- network ---
  NetworkReachability internetReachability() const { return reachability_; }
  void SetInternetReachability(NetworkReachability r) { reachability_ = r; }
  // Online is reachable over the local network; offline is not reachable.
  void SetOnline(bool online);
  bool IsReachable() const { return reachability_ != NetworkReachability::NotReachable; }

  // --- frame pacing ---
  // Frames per second the front end aims for; -1 is the platform's default rate.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps <= 0 ? -1 : fps; }
  // Vertical blanks per frame: 0 off, 1 every blank, up to 4. Values outside are clamped.
  int vSyncCount() const { return vSyncCount_; }
  void SetVSyncCount(int count);

  // --- quality levels (engine/render/quality_levels.h: what each one changes) ---
  const std::vector<std::string>& qualityNames() const { return qualityNames_; }
  int qualityLevel() const { return qualityLevel_; }
  // An index outside the list is clamped to it. `applyExpensiveChanges` is kept for the
  // renderer (anti-aliasing and the like may be changed only when it is set).
  void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  bool lastQualityChangeExpensive() const { return qualityExpensive_; }

  // --- web pages ---
  // Records the address, traces {"type":"url","url":...} and hands it to `onOpenUrl` (the
  // desktop app opens it in the browser). An address that is empty, has no scheme ("https:",
  // "market:", ...) or holds spaces or control characters is refused with a warning and
  // neither recorded nor opened.
  bool OpenURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  std::function<void(const std::string&)> onOpenUrl;

  // --- quitting ---
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // --- background and foreground ---
  // The front ends call this when the app goes to the background (true) or comes back
  // (false); `onApplicationPause` is raised (sender null) only when the state changes.
  void SetAppPaused(bool paused);
  bool isPaused() const { return paused_; }
  Notification<AppPauseArgs> onApplicationPause;

  // --- runtime permissions ---
  // Traces {"type":"permission","call":"has","name":...}.
  bool HasUserAuthorizedPermission(const std::string& name);
  // Traces "request"; the stand-in answers after its delay of real time on the main thread,
  // tracing "granted" or "denied" and calling `done(granted)`. A granted permission stays
  // granted; a denied one may be asked for again. A permission already granted is answered
  // "granted" on the next frame without the stand-in. Requests for a permission whose answer is
  // pending share that answer. `done` may be empty.
  void RequestUserPermission(const std::string& name, std::function<void(bool granted)> done = {});
  void SetPermissionStandIn(PermissionStandIn standIn) { standIn_ = standIn; }
  const PermissionStandIn& permissionStandIn() const { return standIn_; }
  // Sets the state of a permission directly (a device that already has it, or a revocation).
  void SetPermissionGranted(const std::string& name, bool granted);
  bool IsRequestPending(const std::string& name) const { return pending_.count(name) != 0; }

 private:
  void Answer(const std::string& name, bool granted);

  Runtime& rt_;
  int memoryMb_ = kDefaultMemoryMb;
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  int targetFrameRate_ = -1;
  int vSyncCount_ = 1;
  std::vector<std::string> qualityNames_;  // of QualityLevels() (engine/render/quality_levels.h)
  int qualityLevel_ = 0;
  bool qualityExpensive_ = true;
  std::vector<std::string> openedUrls_;
  bool quitRequested_ = false;
  bool paused_ = false;
  PermissionStandIn standIn_;
  std::set<std::string> granted_;
  std::map<std::string, std::vector<std::function<void(bool)>>> pending_;
};

}  // namespace dovra
