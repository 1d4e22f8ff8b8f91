#pragma once
// CloudInitializer: starts the cloud services when the game starts, fetches and activates the
// remote configuration once per launch, copies ten remote values into public fields that the
// rest of the game reads, and is the way gameplay and menu code fire analytics events.
//
// It lives on a surviving object of the first scene and is reached through instance(rt); every
// caller tests it for presence. A later copy (in another scene) is inert: it neither registers
// nor asks the service anything, so each launch makes exactly one dependency check and one fetch.
//
// States: starting -> (dependencies failed) | fetching -> (fetch failed) | ready.
//  * FireEvent sends at once only when ready (isInitialized); before that names are queued.
//  * The queue is flushed once when the dependency check succeeds, and again when the values
//    are activated, so events fired while the fetch was under way reach the service too (in
//    firing order). After a failed dependency check or fetch the queue keeps what was fired and
//    nothing sends it (there is no retry within a launch).
//  * A failed dependency check, an unfinished fetch and an unsuccessful fetch each apply the
//    fallback set (DefaultValue) and log one error.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;
namespace cloud {
class CloudServices;
class FetchTask;
}  // namespace cloud

class CloudInitializer : public Component {
 public:
  struct Statics {
    Ref<CloudInitializer> instance;  // the registered initializer; empty until one is created
  };
  // The registered initializer, or null.
  static CloudInitializer* instance(Runtime& rt);

  // Result of the dependency check (0 = available); 7 (unavailable, other reason) until it comes.
  int32_t _dependencyStatus = 7;
  // Raised once, when the dependency check succeeds (sender: this initializer).
  Notification<> OnCloudInitialized;
  // Remote values fetched, activated and copied; readers of remote keys test it first.
  bool cloudInitialized = false;

  // Values copied from the remote configuration (fallbacks in DefaultValue).
  int32_t GetLevelValue = 0;                  // "Level_Jump_IS_Ad"
  int32_t RateUsPanelValue = 0;               // "Rate_Us_Show"
  int32_t ShowNewDroneUnlockPanelValue = 0;   // "Show_New_Drone_Unlock_Panel" (1-based level)
  int32_t GetShowAdValue = -1;                // "interstitial_cooldown_timer", seconds
  bool IsUpgrationShown = false;              // "is_show_garage_panel"
  int32_t PlayerHealthValue = 0;              // "Player_Health_Value"
  bool ShowBanner = false;                    // "show_banner_ad"
  double LevelGabAd = 0.0;                    // "drone_int_ad_gap", kept with its fraction
  int32_t RC_AppOpen = 0;                     // "Show_App_Open"

  // Events fired while not initialized, in firing order.
  std::vector<std::string> eventsFiredBeforeInitialization;
  // Analytics events go straight to the service.
  bool isInitialized = false;
  bool IsShowDirectFirst = false;             // "Is_Show_Direct_First"

  // Fires an analytics event with no parameters: sent now when initialized, else queued.
  void FireEvent(const std::string& eventName);
  bool GetIsShowDirectFirst() const { return IsShowDirectFirst; }
  // Starts the one fetch of the remote configuration (cache expiration 0: always asks the
  // server); its completion continues on the main thread.
  void FetchDataAsync();
  // The fallback set, used when the remote values cannot be had.
  void DefaultValue();

  // A remote whole number read as floating point, truncated toward zero and kept inside the
  // 32-bit range (NaN reads 0).
  static int32_t TruncateToInt(double value);

  void Awake() override;
  void Start() override;

 private:
  cloud::CloudServices& Cloud();
  void OnDependencies(int status);
  void FetchComplete(const cloud::FetchTask& task);
  void OnActivated();
  void This_OnCloudInitialized(Component* sender, const EventArgs& args);
  void SendQueued();
  bool registered_ = false;
};

}  // namespace dovra
