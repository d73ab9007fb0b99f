// The reward callbacks of the client and the facade: when they run against the log lines, that
// at most one of them runs, and which load a missing ad leads to.
#include "ads_fixture.h"
#include "support/game_registry.h"

namespace adstest {
namespace {

using Callbacks = AdsTest;

// Callbacks that write a marker line, so their place among the client's lines shows.
std::pair<game::Action, game::Action> Markers(int* rewards = nullptr, int* fails = nullptr) {
  return {[rewards] {
            engine::Log::Info("<reward>");
            if (rewards) ++*rewards;
          },
          [fails] {
            engine::Log::Info("<failed>");
            if (fails) ++*fails;
          }};
}

std::vector<std::string> After(const std::vector<std::string>& lines, std::size_t from) {
  return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

TEST_F(Callbacks, FailedRunsBeforeTheLoadRequestWhenNothingIsHeld) {
  SetLoad(network().config, ads_sdk::Format::Rewarded, ads_sdk::LoadAnswer::Never);
  Launch();
  Seconds(2.5);  // the first rewarded request is out and unanswered
  auto [reward, failed] = Markers();
  std::size_t from = lines.size();
  client().ShowRewardedAd(0, reward, failed);
  EXPECT_EQ(After(lines, from), (std::vector<std::string>{"<failed>", "_RewardedAdUnit Already Loading",
                                                          "Rewarded ad at index 0 is not ready yet so Loading it"}));
}

TEST_F(Callbacks, LowMemoryRunsNeitherCallback) {
  world->device().systemMemoryMB = 512;
  Launch({}, [](game::AdmobManager& m) {
    // A private, scene-editable switch: set through the registry as the scene would.
    auto* info = test_support::GameRegistry().Find("AdmobManager");
    engine::reflect::ResolvePath(*info, &m, "StopShowingAdsOnLowEndDevices").Set(true, nullptr);
  });
  ASSERT_TRUE(client().lowRam);
  int rewards = 0, fails = 0;
  auto [reward, failed] = Markers(&rewards, &fails);
  std::size_t from = lines.size();
  client().ShowRewardedAd(0, reward, failed);
  client().ShowRewardedInterstitalAd(0, reward, failed);
  EXPECT_EQ(After(lines, from), std::vector<std::string>(2, "LowRAM so returning without destroy banner"));
  Seconds(5);
  EXPECT_EQ(rewards + fails, 0);
}

TEST_F(Callbacks, AnUnrewardedCloseGivesNeitherCallback) {
  network().config.viewer.reward = false;
  Launch();
  Seconds(6);
  int rewards = 0, fails = 0;
  auto [reward, failed] = Markers(&rewards, &fails);
  client().ShowRewardedAd(0, reward, failed);
  Seconds(5);
  EXPECT_TRUE(Logged("Rewarded ad full screen content closed."));
  EXPECT_EQ(rewards + fails, 0);
}

TEST_F(Callbacks, TheRewardArrivesOnceJustBeforeTheClose) {
  Launch();
  Seconds(6);
  int rewards = 0, fails = 0;
  auto [reward, failed] = Markers(&rewards, &fails);
  ads().ShowRewardedAd_Admob(reward, failed);
  EXPECT_EQ(rewards, 0);  // never inside the call
  std::size_t from = lines.size();
  Seconds(5);
  EXPECT_EQ(After(lines, from), (std::vector<std::string>{"<reward>", "Rewarded ad full screen content closed."}));
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(fails, 0);
}

// With nothing held and nothing loading, the failed callback runs before the load goes out.
TEST_F(Callbacks, FailedRunsBeforeTheLoadGoesOut) {
  SetLoad(network().config, std::nullopt, ads_sdk::LoadAnswer::Error);
  Launch();
  Seconds(6);  // every start-up load has failed
  auto loads = [this](ads_sdk::Format f) { return network().record.loads[static_cast<int>(f)]; };
  const int rewardedBefore = loads(ads_sdk::Format::Rewarded);
  const int rewardedInterstitialBefore = loads(ads_sdk::Format::RewardedInterstitial);
  int seenRewarded = -1, seenRewardedInterstitial = -1;
  client().ShowRewardedAd(0, nullptr, [&] { seenRewarded = loads(ads_sdk::Format::Rewarded); });
  client().ShowRewardedInterstitalAd(0, nullptr,
                                     [&] { seenRewardedInterstitial = loads(ads_sdk::Format::RewardedInterstitial); });
  EXPECT_EQ(seenRewarded, rewardedBefore);
  EXPECT_EQ(seenRewardedInterstitial, rewardedInterstitialBefore);
  EXPECT_EQ(loads(ads_sdk::Format::Rewarded), rewardedBefore + 1);
  EXPECT_EQ(loads(ads_sdk::Format::RewardedInterstitial), rewardedInterstitialBefore + 1);
}

// Without rewarded-interstitial slots the show says so and does nothing else.
TEST_F(Callbacks, NoRewardedInterstitialSlotsMeansNoCallbackAndNoLoad) {
  Launch({}, [](game::AdmobManager& m) { m._RewardedInterstitalAdUnit.clear(); });
  Seconds(8);
  int rewards = 0, fails = 0;
  auto [reward, failed] = Markers(&rewards, &fails);
  std::size_t from = lines.size();
  client().ShowRewardedInterstitalAd(0, reward, failed);
  EXPECT_EQ(After(lines, from), std::vector<std::string>{"_RewardedInterstitalAdUnit is Null"});
  Seconds(1);
  EXPECT_EQ(rewards + fails, 0);
  EXPECT_EQ(network().record.loads[static_cast<int>(ads_sdk::Format::RewardedInterstitial)], 0);
}

// A second show request while the first ad is still on screen (overlapping countdowns) finds no
// ad to show: it gets its failed callback, and the ad on screen keeps its reward and its close.
TEST_F(Callbacks, AShowWhileTheAdIsOnScreenLeavesThatAdAlone) {
  struct Kind {
    const char* name;
    std::function<void(game::AdmobManager&, game::Action, game::Action)> show;
    const char* refused;
    const char* closed;
  } kinds[] = {
      {"rewarded", [](game::AdmobManager& m, game::Action r, game::Action f) { m.ShowRewardedAd(0, r, f); },
       "_RewardedAdUnit Already Loading", "Rewarded ad full screen content closed."},
      {"rewarded interstitial",
       [](game::AdmobManager& m, game::Action r, game::Action f) { m.ShowRewardedInterstitalAd(0, r, f); },
       "_RewardedInterstitalAdUnit is loading", "Rewarded interstitial ad full screen content closed."},
  };
  Launch();
  Seconds(6);
  for (auto& kind : kinds) {
    int firstRewards = 0, firstFails = 0, secondRewards = 0, secondFails = 0;
    auto [reward1, failed1] = Markers(&firstRewards, &firstFails);
    auto [reward2, failed2] = Markers(&secondRewards, &secondFails);
    kind.show(client(), reward1, failed1);
    Frames(2);  // opened
    std::size_t from = lines.size();
    kind.show(client(), reward2, failed2);
    EXPECT_EQ(secondFails, 1) << kind.name;
    EXPECT_EQ(After(lines, from).at(1), kind.refused) << kind.name;
    Seconds(5);
    EXPECT_EQ(firstRewards, 1) << kind.name;
    EXPECT_EQ(firstFails + secondRewards, 0) << kind.name;
    EXPECT_EQ(Count(kind.closed), 1u) << kind.name;
  }
  EXPECT_EQ(network().DoubleDestroys(), 0);
}

}  // namespace
}  // namespace adstest
