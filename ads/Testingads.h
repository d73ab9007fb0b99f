// The ad test panel: a button for every kind of ad request, through the ads controller, and a
// label that tells whether the ad layer runs in test mode.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"
#include "platform/engine/widgets.h"

namespace game {

class Testingads : public engine::Component {
 public:
  engine::Ref<engine::Text> adstext;

  void Start() override;

  void ShowBanner_Admob(int index);
  void HideBanner_Admob(int index);
  void HideBanner_All();
  void DestroyBanner_Admob(int index);
  void ShowInterStitial_Admob();
  void ShowInterStitialLoading_Admob();
  void ShowRewarded_Admob();
  void ShowRewardedLoading_Admob();
  void ShowRewardedInterstitial_Admob();
  void ShowRewardedInterstitialLoading_Admob();
  void ShowInterStitial_All();
  void ShowInterStitial_Loading_All();
  void ShowRewarded_All();
  void ShowRewardedAd_Loading_All();
  void REWARD();
  void ShowBanner_MAX(int index);
  void HideBanner_MAX(int index);
  void ShowInterStitial_MAX();
  void ShowInterStitial_Loading_MAX();
  void ShowRewarded_MAX();
  void ShowRewardedLoading_Max();
  void ShowDebugger_Max();

  // One button each for the alert dialog's three forms, so a person can see them.
  void TestAlert_Ok();
  void TestAlert_YesNo();
  void TestAlert_AutoHide();

 private:
  engine::Routine ShowTestMode();
};

void RegisterTestingads(engine::reflect::Registry& registry);

}  // namespace game
