#pragma once
// MediationRewardEvent: an optional scene component that keeps the mediation rewarded ad of the
// ad manager's Rewarded_ID loaded on its own (retrying failed loads after 2, 4, ... 64 s of
// scaled time, reloading after each close or display failure) and shows it from a button
// (ShowRewardedAds, or ShowRewardWithBreak after 5 s of scaled time). It grants no reward, and
// an ad it shows runs no caller's reward action in the ad manager either (the manager rewards
// only the ads of its own requests), so one reward is never paid twice.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;

class MediationRewardEvent : public Component {
 public:
  struct Statics {
    Ref<MediationRewardEvent> instance;
  };
  static MediationRewardEvent* instance(Runtime& rt);

  int32_t retryAttempt1 = 0;  // load failures in a row

  void LoadRewardedAd();
  void ShowRewardedAds();
  Co ShowRewardWithBreak();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace dovra
