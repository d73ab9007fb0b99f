// The ads facade: the ads-removed switch and its stored setting, the rewarded decisions and
// their fallbacks, the walk over adPriority, the single controller, and the silence of
// diagnostics outside debug mode.
#include "ads_fixture.h"

namespace adstest {
namespace {

using Facade = AdsTest;
using game::AdNetwork;

// Both callbacks capture this, so they count into the very object they came from: it must stay in
// place, uncopied, for as long as a callback may still run.
struct Calls {
  int rewards = 0, fails = 0;
  game::Action reward() {
    return [this] { ++rewards; };
  }
  game::Action failed() {
    return [this] { ++fails; };
  }
};

TEST_F(Facade, AdsRemovedBlocksBannersAndInterstitialsButNotRewardedAdsOrHiding) {
  Launch();
  // Six seconds cover the start-up loads and the app-open ad of the start, which has to close
  // before a rewarded ad can open.
  Seconds(6);
  ads().ShowBannerAd_Admob(2);
  Seconds(1);
  ads().RemoveAds();
  EXPECT_EQ(engine::Prefs::GetInt("AdsRemoved"), 1);
  EXPECT_FALSE(client()._bannerShowing[2]);  // every slot hidden at once
  EXPECT_TRUE(client()._bannerViews[2]->hidden());

  // Remembers the log's length, so the comparison below covers the whole tail: five refused calls
  // give exactly five lines, and one extra line would fail it.
  std::size_t from = lines.size();
  ads().ShowBannerAd_Admob(0);
  ads().ShowInterstitialAd_Loading_Admob();
  ads().ShowInterstitialAd_Admob();
  ads().ShowInterstitialAd_All();
  ads().ShowInterstitialAd_Loading_All();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()),
            std::vector<std::string>(5, "Ads Removed Through RemoveAds Function"));
  EXPECT_FALSE(client()._bannerShowing[0]);
  // The two Loading variants must be refused before their countdown starts, or a routine would
  // still be waiting here.
  EXPECT_EQ(ads().RunningRoutines(), 0u);

  Calls calls;
  ads().ShowRewardedAd_Admob(calls.reward());
  EXPECT_TRUE(Logged("Showing Rewarded Ad index 0"));
  ads().ShowBannerAd_Admob(2);  // refused, and hiding still goes through
  ads().HideBannerAd_Admob(2);
  EXPECT_TRUE(Logged("Banner Hidden at index 2"));
  // Longer than the roughly three seconds an ad stays open, since the reward comes only just
  // before the close.
  Seconds(4);
  EXPECT_EQ(calls.rewards, 1);
}

TEST_F(Facade, TheStoredSwitchIsWrittenOnFirstStartAndReadLater) {
  Launch();
  // The default of -1 tells a stored 0 from a missing key, so this passes only if the first start
  // wrote the value.
  EXPECT_EQ(engine::Prefs::GetInt("AdsRemoved", -1), 0);
  EXPECT_FALSE(ads()._adsRemoved);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
  // Changes the store only. The running controller has already read its switch, so its own
  // _adsRemoved is still false at the end.
  engine::Prefs::SetInt("AdsRemoved", 1);
  // A second controller arriving later still reads the stored value, and is destroyed.
  world->AddCreationHook([](engine::Component& c) {
    if (auto* a = dynamic_cast<game::AdsController*>(&c); a && !a->_admobManager)
      a->_admobManager = a->GetComponent<game::AdmobManager>();
  });
  auto second = world->CreateObject("SecondAds");
  // Added before the controller, so that the hook's GetComponent finds it when the controller is
  // created.
  second->AddComponent<game::AdmobManager>();
  auto controller2 = second->AddComponent<game::AdsController>();
  // Read before any frame runs, because the duplicate object is gone two frames later.
  EXPECT_TRUE(controller2->_adsRemoved);
  Frames(2);
  EXPECT_FALSE(second);
  EXPECT_FALSE(ads()._adsRemoved);
  EXPECT_EQ(game::AdsController::Instance.get(), &ads());
}

TEST_F(Facade, EmptyPriorityDoesNothing) {
  Launch([](game::AdsController& a) { a.adPriority.clear(); });
  Seconds(6);
  Calls calls;
  std::size_t from = lines.size();
  ads().ShowInterstitialAd_All();
  ads().ShowRewardedAd_All(calls.reward(), calls.failed());
  Seconds(4);
  EXPECT_EQ(lines.size(), from);
  EXPECT_EQ(network().record.shows[1] + network().record.shows[2], 0);
  // An empty list is not reported as a failure: the caller gets neither callback.
  EXPECT_EQ(calls.rewards + calls.fails, 0);
}

TEST_F(Facade, UnknownNetworksAreSkippedWithOneLineEach) {
  // The unhandled value stands first, so the AdMob line appears only if the walk goes on past it.
  Launch([](game::AdsController& a) { a.adPriority = {static_cast<AdNetwork>(1), AdNetwork::AdMob}; });
  Seconds(6);
  std::size_t from = lines.size();
  ads().ShowInterstitialAd_All();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()),
            (std::vector<std::string>{"No Ad Network is available", "Showing Interstitial Ad index 0"}));
}

TEST_F(Facade, RewardedFallsBackToALoadedRewardedInterstitial) {
  // Set before Launch because the start-up requests already use it. Slot 0 then has no rewarded ad
  // but does have a rewarded interstitial.
  SetLoad(network().config, ads_sdk::Format::Rewarded, ads_sdk::LoadAnswer::Error);
  Launch();
  Seconds(6);
  ASSERT_FALSE(client()._rewardedAd[0]);
  ASSERT_TRUE(client()._rewardedInterstitialAd[0]);
  Calls calls;
  int rewardedLoads = network().record.loads[2];
  ads().ShowRewardedAd_Admob(calls.reward(), calls.failed());
  // Besides showing the substitute, the call requests the missing rewarded ad again.
  EXPECT_EQ(network().record.loads[2], rewardedLoads + 1);
  EXPECT_TRUE(Logged("Showing Rewarded Interstitial Ad index 0"));
  Seconds(4);
  EXPECT_EQ(calls.rewards, 1);
  EXPECT_EQ(calls.fails, 0);
}

TEST_F(Facade, NothingLoadedFailsAtOnceAndAsksForARewardedInterstitial) {
  SetLoad(network().config, ads_sdk::Format::Rewarded, ads_sdk::LoadAnswer::Error);
  SetLoad(network().config, ads_sdk::Format::RewardedInterstitial, ads_sdk::LoadAnswer::Error);
  Launch();
  Seconds(6);
  Calls calls;
  int riLoads = network().record.loads[3], rewardedLoads = network().record.loads[2];
  ads().ShowRewardedAd_Admob(calls.reward(), calls.failed());
  // No time has passed since the call, so failed ran inside it.
  EXPECT_EQ(calls.fails, 1);
  EXPECT_EQ(network().record.loads[3], riLoads + 1);
  // Unlike the fallback case, only the rewarded interstitial is requested here.
  EXPECT_EQ(network().record.loads[2], rewardedLoads);
  // Lets the request just sent be answered; one still in flight would make the next be refused as
  // loading.
  Seconds(1);
  ads().ShowRewardedAd_All(calls.reward(), calls.failed());
  ads().ShowRewardedInterstitialAd_Admob(nullptr);  // no failed to call; the load still goes out
  EXPECT_EQ(calls.fails, 1);
  EXPECT_EQ(calls.rewards, 0);
  // One load came from the first call, and the two later calls together add just one more.
  EXPECT_EQ(network().record.loads[3], riLoads + 2);
}

TEST_F(Facade, NoRewardedUnitsOnlySaysSoEvenWithARewardedInterstitialLoaded) {
  Launch({}, [](game::AdmobManager& m) { m._RewardedAdUnit.clear(); });
  Seconds(6);
  ASSERT_TRUE(client()._rewardedInterstitialAd[0]);
  Calls calls;
  ads().ShowRewardedAd_Admob(calls.reward(), calls.failed());
  ads().ShowRewardedAd_Loading_Admob(calls.reward(), calls.failed());
  // The missing unit list ends both calls before the fallback is considered, so failed stays at 0
  // although a substitute is loaded.
  EXPECT_EQ(Count("_RewardedAdUnit is Null"), 2u);
  EXPECT_EQ(calls.fails, 0);
  EXPECT_EQ(ads().RunningRoutines(), 0u);
  ads().ShowRewardedInterstitialAd_Admob(calls.reward(), calls.failed());
  EXPECT_TRUE(Logged("Showing Rewarded Interstitial Ad index 0"));
}

TEST_F(Facade, WithoutDebugModeNothingIsWritten) {
  // Switched off before the start, so start-up lines count as well.
  Launch([](game::AdsController& a) { a.DebugMode = false; });
  Seconds(6);
  ads().ShowBannerAd_Admob(0);
  ads().ShowInterstitialAd_Admob();
  ads().ShowInterstitialAd_Max();
  Seconds(5);
  // The message is evaluated only on failure, when lines has a front element.
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(Facade, MaxAndUnityAdsOperationsRunNoCallback) {
  Launch();
  Calls calls;
  std::size_t from = lines.size();
  ads().ShowRewardedAd_Max(calls.reward(), calls.failed());
  ads().ShowRewardedAd_Loading_Max(calls.reward(), calls.failed());
  ads().ShowRewardedAd_UnityAds(calls.reward(), calls.failed());
  ads().ShowRewardedAd_Loading_UnityAds(calls.reward(), calls.failed());
  ads().ShowBannerAd_UnityAds(0);
  // The two lines belong to the two Max calls; the three UnityAds calls write nothing.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()),
            std::vector<std::string>(2, "Max SDK is removed from project, Please Add"));
  EXPECT_EQ(calls.rewards + calls.fails, 0);
}

}  // namespace
}  // namespace adstest
