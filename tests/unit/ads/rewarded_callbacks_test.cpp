// The reward callbacks of the client and the facade: when they run against the log lines, that
// at most one of them runs, and which load a missing ad leads to.
#include "ads_fixture.h"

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
  network().Command({"ads", "rewarded", "load", "never"});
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
    auto* info = engine::reflect::Registry::Global().Find("AdmobManager");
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
  network().Command({"ads", "viewer", "reward", "no"});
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

}  // namespace
}  // namespace adstest
