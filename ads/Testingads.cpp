/*
 * Backs the ad test panel. The handlers are bound by name in RegisterTestingads and keep no state
 * of their own: an ad request goes to the ads controller, which Ads() looks up afresh on each
 * call, and a rewarded one also hands over Rewarded as its callback. The alert handlers go to
 * AlertMessage instead. The label is apart from all this: Start launches a routine that writes it
 * once, after a delay.
 */
#include "ads/Testingads.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/engine/log.h"
#include "ui/AlertMessage.h"

namespace game {

namespace {
// The panel goes straight to the controller; without one that is the platform's null-reference
// error, logged by the button's event.
AdsController& Ads() { return *AdsController::Instance; }

// The panel's reward; it may arrive after the menu and its panel are gone.
void Rewarded() { engine::Log::Info("REWARDED"); }
}  // namespace

void Testingads::Start() { StartCoroutine("ShowTestMode", ShowTestMode()); }

// Reads the flag a single time, so a later change of TestMode does not reach the label. Until the
// wait is over the label keeps the text it already had.
engine::Routine Testingads::ShowTestMode() {
  // The controller is looked up after the wait, so it has to exist two seconds after Start, not at
  // Start itself.
  co_await engine::WaitForSeconds(2);
  adstext->text = Ads().TestMode ? "TestMode is ON" : "TestMode is OFF";
}

// Asks for no ad: it writes the same log line as an earned reward, so the two cannot be told apart
// in the log.
void Testingads::REWARD() { Rewarded(); }

void Testingads::ShowBanner_Admob(int index) { Ads().ShowBannerAd_Admob(index); }
// Hiding a single AdMob banner goes past the controller to its manager, so _admobManager must be
// set too; showing one does not touch it from here.
void Testingads::HideBanner_Admob(int index) { Ads()._admobManager->Hide_BannerAd(index); }
void Testingads::HideBanner_All() {
  Ads().HideAllBanners_Admob();
  Ads().HideAllBanners_Max();
}
// Goes to the manager directly, as HideBanner_Admob does.
void Testingads::DestroyBanner_Admob(int index) { Ads()._admobManager->Destroy_BannerAd(index); }
void Testingads::ShowInterStitial_Admob() { Ads().ShowInterstitialAd_Admob(); }
void Testingads::ShowInterStitialLoading_Admob() { Ads().ShowInterstitialAd_Loading_Admob(); }
// Rewarded is a free function and captures nothing. A callback bound to this component would
// dangle once the panel is destroyed before the ad ends.
void Testingads::ShowRewarded_Admob() { Ads().ShowRewardedAd_Admob(Rewarded); }
void Testingads::ShowRewardedLoading_Admob() { Ads().ShowRewardedAd_Loading_Admob(Rewarded); }
void Testingads::ShowRewardedInterstitial_Admob() { Ads().ShowRewardedInterstitialAd_Admob(Rewarded); }
void Testingads::ShowRewardedInterstitialLoading_Admob() { Ads().ShowRewardedInterstitial_Loading_Admob(Rewarded); }
void Testingads::ShowInterStitial_All() { Ads().ShowInterstitialAd_All(); }
void Testingads::ShowInterStitial_Loading_All() { Ads().ShowInterstitialAd_Loading_All(); }
// The rewarded _All calls take one argument more than the single-network ones; the panel passes
// null for it here and in the loading variant.
void Testingads::ShowRewarded_All() { Ads().ShowRewardedAd_All(Rewarded, nullptr); }
void Testingads::ShowRewardedAd_Loading_All() { Ads().ShowRewardedAd_Loading_All(Rewarded, nullptr); }
void Testingads::ShowBanner_MAX(int index) { Ads().ShowBannerAd_Max(index); }
void Testingads::HideBanner_MAX(int index) { Ads().HideBannerAd_Max(index); }
void Testingads::ShowInterStitial_MAX() { Ads().ShowInterstitialAd_Max(); }
void Testingads::ShowInterStitial_Loading_MAX() { Ads().ShowInterstitialAd_Loading_Max(); }
void Testingads::ShowRewarded_MAX() { Ads().ShowRewardedAd_Max(Rewarded); }
void Testingads::ShowRewardedLoading_Max() { Ads().ShowRewardedAd_Loading_Max(Rewarded); }
void Testingads::ShowDebugger_Max() {}

// The alert handlers check for their instance first, so a press does nothing while there is no
// dialog.
void Testingads::TestAlert_Ok() {
  if (AlertMessage::Instance) AlertMessage::Instance->ShowAlert_Ok("Test alert", "An alert with an OK button.");
}

void Testingads::TestAlert_YesNo() {
  if (AlertMessage::Instance)
    AlertMessage::Instance->ShowAlert_YesNo(
        "Test question", "An alert that asks yes or no.", [] { engine::Log::Info("Test alert: Yes"); },
        [] { engine::Log::Info("Test alert: No"); });
}

// The duration stands twice, in the message and as the last argument; change both together.
void Testingads::TestAlert_AutoHide() {
  if (AlertMessage::Instance)
    AlertMessage::Instance->ShowAlert_AutoHide("", "This alert hides itself after 3 seconds.", 3);
}

// A new handler needs a line here to be found by name. The spelling is uneven (ShowRewarded_MAX
// but ShowRewardedLoading_Max), so copy a name rather than derive it.
void RegisterTestingads(engine::reflect::Registry& r) {
  using T = Testingads;
  r.Component<T>("Testingads")
      .Field("adstext", &T::adstext)
      .Method("ShowBanner_Admob", &T::ShowBanner_Admob)
      .Method("HideBanner_Admob", &T::HideBanner_Admob)
      .Method("HideBanner_All", &T::HideBanner_All)
      .Method("DestroyBanner_Admob", &T::DestroyBanner_Admob)
      .Method("ShowInterStitial_Admob", &T::ShowInterStitial_Admob)
      .Method("ShowInterStitialLoading_Admob", &T::ShowInterStitialLoading_Admob)
      .Method("ShowRewarded_Admob", &T::ShowRewarded_Admob)
      .Method("ShowRewardedLoading_Admob", &T::ShowRewardedLoading_Admob)
      .Method("ShowRewardedInterstitial_Admob", &T::ShowRewardedInterstitial_Admob)
      .Method("ShowRewardedInterstitialLoading_Admob", &T::ShowRewardedInterstitialLoading_Admob)
      .Method("ShowInterStitial_All", &T::ShowInterStitial_All)
      .Method("ShowInterStitial_Loading_All", &T::ShowInterStitial_Loading_All)
      .Method("ShowRewarded_All", &T::ShowRewarded_All)
      .Method("ShowRewardedAd_Loading_All", &T::ShowRewardedAd_Loading_All)
      .Method("REWARD", &T::REWARD)
      .Method("ShowBanner_MAX", &T::ShowBanner_MAX)
      .Method("HideBanner_MAX", &T::HideBanner_MAX)
      .Method("ShowInterStitial_MAX", &T::ShowInterStitial_MAX)
      .Method("ShowInterStitial_Loading_MAX", &T::ShowInterStitial_Loading_MAX)
      .Method("ShowRewarded_MAX", &T::ShowRewarded_MAX)
      .Method("ShowRewardedLoading_Max", &T::ShowRewardedLoading_Max)
      .Method("ShowDebugger_Max", &T::ShowDebugger_Max)
      .Method("TestAlert_Ok", &T::TestAlert_Ok)
      .Method("TestAlert_YesNo", &T::TestAlert_YesNo)
      .Method("TestAlert_AutoHide", &T::TestAlert_AutoHide);
}

}  // namespace game
