// The reward-ready button, the ad panel and the test panel's status line.
#include "ads/AdsPanel.h"
#include "ads/RewardReadyCheck.h"
#include "ads/Testingads.h"
#include "ads_fixture.h"
#include "support/game_registry.h"

namespace adstest {
namespace {

class Panels : public AdsTest {
 protected:
  // A reward button with two decorations, one of them nested; made inactive so the test
  // decides when it is enabled.
  Ref<GameObject> RewardButton(bool decorated) {
    auto button = world->CreateObject("SkipButton");
    button->SetActive(false);
    button->AddComponent<engine::Button>();
    if (decorated) {
      auto badge = world->CreateObject("Badge", button.get());
      world->CreateObject("Glow", badge.get());
    }
    button->AddComponent<game::RewardReadyCheck>();
    return button;
  }
  bool Interactable(const Ref<GameObject>& b) { return b->GetComponent<engine::Button>()->interactable; }
};

TEST_F(Panels, TheButtonWaitsForAShowableRewardedAdPollingInRealTime) {
  SetLoad(network().config, ads_sdk::Format::Rewarded, ads_sdk::LoadAnswer::Never);
  Launch();
  auto button = RewardButton(true);
  button->SetActive(true);
  auto badge = button->FindChild("Badge");
  EXPECT_FALSE(Interactable(button));
  EXPECT_FALSE(badge->activeSelf());
  EXPECT_FALSE(badge->FindChild("Glow")->activeSelf());
  EXPECT_EQ(button->GetComponent<game::RewardReadyCheck>()->heirarchy.size(), 3u);

  // Paused game: the polls run in real time; the rewarded interstitial that arrives at 4.8 s and
  // the rewarded ad that arrives at 5.7 s are seen at the poll of 6 s.
  engine::Time::SetTimeScale(0);
  Seconds(5.5);
  ASSERT_TRUE(client()._rewardedInterstitialAd[0]);
  EXPECT_FALSE(Interactable(button));
  SetLoad(network().config, ads_sdk::Format::Rewarded, ads_sdk::LoadAnswer::Fill, 0.2);
  engine::reflect::ResolvePath(*test_support::GameRegistry().Find("AdmobManager"), &client(), "isLoadingRewardedAd")
      .Set(false, nullptr);  // the start's request was never answered
  client().RequestAndLoadRewardedAd(0);
  Seconds(0.4);
  ASSERT_TRUE(client()._rewardedAd[0]);
  EXPECT_FALSE(Interactable(button));
  Seconds(0.2);
  EXPECT_TRUE(Interactable(button));
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_TRUE(badge->FindChild("Glow")->activeSelf());
  EXPECT_EQ(button->GetComponent<game::RewardReadyCheck>()->RunningRoutines(), 0u);
}

TEST_F(Panels, AReadyAdEnablesTheButtonInTheSameStep) {
  SetLoad(network().config, ads_sdk::Format::RewardedInterstitial, ads_sdk::LoadAnswer::Error);
  Launch();
  Seconds(5);  // the app-open ad of the start has closed, so the rewarded ad can open
  ASSERT_TRUE(client()._rewardedAd[0]);
  auto plain = RewardButton(false);
  plain->SetActive(true);
  EXPECT_TRUE(Interactable(plain));
  EXPECT_TRUE(plain->GetComponent<game::RewardReadyCheck>()->heirarchy.empty());
  // Disabled and enabled again, it starts from waiting.
  plain->SetActive(false);
  ads().ShowRewardedAd_Admob(nullptr);
  plain->SetActive(true);
  EXPECT_FALSE(Interactable(plain));
}

TEST_F(Panels, TheAdPanelTiesBannerSlotTwoToItsEnabledState) {
  Launch();
  auto panel = world->CreateObject("PausePanel");
  panel->SetActive(false);
  panel->AddComponent<game::AdsPanel>();
  panel->SetActive(true);
  EXPECT_TRUE(client()._bannerShowing[2]);
  panel->SetActive(false);
  EXPECT_FALSE(client()._bannerShowing[2]);
  ads().RemoveAds();
  std::size_t hides = Count("Banner Hidden at index 2");
  panel->SetActive(true);
  EXPECT_FALSE(client()._bannerShowing[2]);
  panel->SetActive(false);
  EXPECT_EQ(Count("Banner Hidden at index 2"), hides + 1);
}

TEST_F(Panels, TheTestPanelSaysTestModeTwoSecondsOfGameTimeAfterStart) {
  Launch();
  auto panel = world->CreateObject("AdTests");
  auto label = world->CreateObject("Status", panel.get())->AddComponent<engine::Text>();
  auto tests = panel->AddComponent<game::Testingads>();
  tests->adstext = label;
  Seconds(1.9);
  EXPECT_EQ(label->text, "");
  Seconds(0.2);
  EXPECT_EQ(label->text, "TestMode is ON");
  tests->REWARD();
  EXPECT_TRUE(Logged("REWARDED"));
}

}  // namespace
}  // namespace adstest
