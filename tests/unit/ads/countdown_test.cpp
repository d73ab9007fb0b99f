// The loading countdowns: the label and the panel over real time, the time scale each form
// leaves behind, early ends when the ad arrives, the bar's own clock, and overlapping
// countdowns that give back the time scale the first one found.
#include "ads_fixture.h"

namespace adstest {
namespace {

class Countdown : public AdsTest {
 protected:
  std::string Label() { return ads()._LoadingAdStuff._CountdownDisplay->text; }
  bool PanelShown() { return ads()._LoadingAdStuff._Timer_Panel->activeSelf(); }
  float Scale() { return engine::Time::timeScale(); }
  // A fresh world for the next case of a table, with no lines of the last one.
  void Fresh() {
    TearDown();
    SetUp();
    lines.clear();
    errors.clear();
  }
  void Ready() {
    Seconds(6);  // every full-screen slot filled
    ASSERT_TRUE(client()._interstitialAd[0]);
  }
};

TEST_F(Countdown, CountsThreeTwoOneInRealTimeWhileTimeStands) {
  SetLoad(network().config, ads_sdk::Format::Interstitial, ads_sdk::LoadAnswer::Never);
  Launch();
  Seconds(1);
  ads().ShowInterstitialAd_Loading_Admob();
  EXPECT_TRUE(Logged("RequestAndLoadInterstitialAd in loading"));
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(Label(), "3");
  EXPECT_EQ(Scale(), 0.0f);
  Seconds(0.5);
  EXPECT_EQ(Label(), "3");
  Seconds(0.5);
  EXPECT_EQ(Label(), "2");
  Seconds(1);
  EXPECT_EQ(Label(), "1");
  EXPECT_EQ(Scale(), 0.0f);
  Seconds(1);
  EXPECT_EQ(Label(), "0");
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_TRUE(Logged("Interstitial ad at index 0 is not ready yet so Loading it"));
}

TEST_F(Countdown, TheTimeScaleEachFormLeaves) {
  struct Case {
    const char* name;
    float before;
    bool pause;
    float during, after;
    bool allForm;
  } cases[] = {
      {"per-network from 1", 1, true, 0, 1, false},
      {"per-network from 0", 0, true, 0, 0, false},
      {"per-network no pause", 0, false, 1, 1, false},
      {"per-network from 0.5", 0.5f, true, 0, 1, false},
      {"all from 0", 0, true, 0, 1, true},
      {"all no pause", 0, false, 1, 1, true},
      {"all from 0.5", 0.5f, true, 0, 1, true},
  };
  for (auto& c : cases) {
    Fresh();
    Launch([&](game::AdsController& a) { a._LoadingAdStuff.PauseTimeScale = c.pause; });
    Seconds(6);
    engine::Time::SetTimeScale(c.before);
    if (c.allForm)
      ads().ShowInterstitialAd_Loading_All();
    else
      ads().ShowInterstitialAd_Loading_Admob();
    Seconds(1);
    EXPECT_EQ(Scale(), c.during) << c.name;
    Seconds(2.5);
    EXPECT_EQ(Scale(), c.after) << c.name;
    EXPECT_TRUE(Logged("Showing Interstitial Ad index 0")) << c.name;
  }
}

TEST_F(Countdown, ShowWhenLoadedShowsInTheSameCallExceptTheRewardedInterstitialCountdown) {
  Launch([](game::AdsController& a) { a._LoadingAdStuff.ShowWhenLoaded = true; });
  Ready();
  ads().ShowInterstitialAd_Loading_Admob();
  EXPECT_TRUE(Logged("Showing Interstitial Ad index 0"));
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Label(), "0");
  EXPECT_EQ(Scale(), 1.0f);
  ads().ShowRewardedAd_Loading_Admob(nullptr);
  EXPECT_TRUE(Logged("Showing Rewarded Ad index 0"));
  Seconds(5);
  ads().ShowRewardedInterstitial_Loading_Admob(nullptr);
  EXPECT_FALSE(Logged("Showing Rewarded Interstitial Ad index 0"));
  EXPECT_TRUE(PanelShown());
  Seconds(1);
  EXPECT_TRUE(Logged("Showing Rewarded Interstitial Ad index 0"));
  EXPECT_FALSE(PanelShown());
}

TEST_F(Countdown, AnAdArrivingMidWaitEndsThePerNetworkFormOneTickBeforeTheAllForm) {
  enum Form { kInterstitial, kInterstitialAll, kRewarded, kRewardedAll, kRewardedInterstitial };
  for (Form form : {kInterstitial, kInterstitialAll, kRewarded, kRewardedAll, kRewardedInterstitial}) {
    Fresh();
    network().config.init.after = 100;  // no start-up requests
    // No app-open ad at start: while one is open no other full-screen ad can be.
    network().config.of(ads_sdk::Format::AppOpen).load = ads_sdk::LoadAnswer::Never;
    Launch([](game::AdsController& a) { a._LoadingAdStuff.ShowWhenLoaded = true; });
    Seconds(1);
    int rewards = 0, fails = 0;
    game::Action reward = [&] { ++rewards; }, failed = [&] { ++fails; };
    switch (form) {
      case kInterstitial:
        ads().ShowInterstitialAd_Loading_Admob();
        break;
      case kInterstitialAll:
        ads().ShowInterstitialAd_Loading_All();
        break;
      case kRewarded:
        ads().ShowRewardedAd_Loading_Admob(reward, failed);
        break;
      case kRewardedAll:
        ads().ShowRewardedAd_Loading_All(reward, failed);
        break;
      case kRewardedInterstitial:
        ads().ShowRewardedInterstitial_Loading_Admob(reward, failed);
        break;
    }
    bool allForm = form == kInterstitialAll || form == kRewardedAll;
    Seconds(0.6);  // arrived 0.5 s after the call
    EXPECT_TRUE(PanelShown()) << form;
    Seconds(0.5);
    EXPECT_EQ(PanelShown(), allForm) << form << " at 1 s";
    Seconds(1);
    EXPECT_FALSE(PanelShown()) << form;
    EXPECT_EQ(Scale(), 1.0f) << form;
    if (form == kInterstitial || form == kInterstitialAll) {
      EXPECT_TRUE(Logged("Showing Interstitial Ad index 0")) << form;
    } else {
      Seconds(5);
      EXPECT_EQ(rewards, 1) << form;
      EXPECT_EQ(fails, 0) << form;
    }
  }
}

TEST_F(Countdown, ZeroSecondsEndsInTheStartStep) {
  Launch([](game::AdsController& a) {
    a._LoadingAdStuff._CountdownTime = 0;
    a._LoadingAdStuff.ShowLoadingBar = true;
  });
  Ready();
  ads().ShowInterstitialAd_Loading_Admob();
  EXPECT_EQ(Label(), "0");
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(Logged("Showing Interstitial Ad index 0"));
  EXPECT_EQ(ads()._LoadingAdStuff.Loading_Bar->value(), 1.0f);
  EXPECT_TRUE(ads()._LoadingAdStuff.LoadingType_Bar->activeSelf());
  EXPECT_FALSE(ads()._LoadingAdStuff.LoadingType_Integer->activeSelf());
}

TEST_F(Countdown, TheBarFillsOnItsOwnClockAfterAnEarlyEnd) {
  network().config.init.after = 100;
  Launch([](game::AdsController& a) {
    a._LoadingAdStuff.ShowLoadingBar = true;
    a._LoadingAdStuff.ShowWhenLoaded = true;
  });
  Seconds(0.5);
  ads().ShowRewardedAd_Loading_All(nullptr, nullptr);  // asks for both kinds; they arrive at 0.5 s
  auto bar = ads()._LoadingAdStuff.Loading_Bar;
  EXPECT_NEAR(bar->value(), 1.0f / 180, 1e-4);  // one frame's share at once
  Seconds(2.1);
  EXPECT_FALSE(PanelShown());  // ended at its second tick
  EXPECT_GT(bar->value(), 0.6f);
  EXPECT_LT(bar->value(), 1.0f);
  Seconds(1);
  EXPECT_EQ(bar->value(), 1.0f);
  EXPECT_EQ(ads().RunningRoutines("UpdateLoadingBar"), 0u);
}

TEST_F(Countdown, OverlappingCountdownsGiveBackTheScaleTheFirstFound) {
  SetLoad(network().config, ads_sdk::Format::Interstitial, ads_sdk::LoadAnswer::Never);
  Launch();
  Seconds(1);
  ads().ShowInterstitialAd_Loading_Admob();  // finds 1
  Seconds(1);
  ads().ShowInterstitialAd_Loading_Admob();  // finds 0, set by the first
  Seconds(2.1);                              // the first has ended
  EXPECT_EQ(Scale(), 0.0f);                  // the second still holds the pause
  Seconds(1);
  EXPECT_EQ(Scale(), 1.0f);

  // A lone countdown after that behaves as before: found 0, left at 0.
  engine::Time::SetTimeScale(0);
  ads().ShowInterstitialAd_Loading_Admob();
  Seconds(3.1);
  EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(Countdown, AnAllFormInAnOverlapStillSetsOneAndThePerNetworkOneWaitsForIt) {
  SetLoad(network().config, ads_sdk::Format::Interstitial, ads_sdk::LoadAnswer::Never);
  Launch();
  Seconds(1);
  ads().ShowInterstitialAd_Loading_All();  // finds 1
  Seconds(1);
  ads().ShowInterstitialAd_Loading_Admob();  // finds 0
  Seconds(2.1);
  EXPECT_EQ(Scale(), 1.0f);  // the "All" form ended first and sets 1 as always
  Seconds(1);
  EXPECT_EQ(Scale(), 1.0f);

  ads().ShowInterstitialAd_Loading_Admob();  // finds 1
  Seconds(1);
  ads().ShowInterstitialAd_Loading_All();
  Seconds(2.1);
  EXPECT_EQ(Scale(), 0.0f);  // the per-network one ended first; the "All" one still runs
  Seconds(1);
  EXPECT_EQ(Scale(), 1.0f);
}

// A kind the scene configures no unit for: the countdown's request fails with a logged error,
// and the game must not stay stopped behind the panel.
TEST_F(Countdown, ACountdownEndedByAnErrorLetsTimeRunAgain) {
  for (bool allForm : {false, true}) {
    Fresh();
    Launch({}, [](game::AdmobManager& m) { m._InterstitialAdUnit.clear(); });
    Seconds(6);
    ads().ShowInterstitialAd_All();  // the missing slot reads as not loaded
    EXPECT_TRUE(errors.empty());
    if (allForm)
      ads().ShowInterstitialAd_Loading_All();
    else
      ads().ShowInterstitialAd_Loading_Admob();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(allForm ? "CountdownInterstitial_All" : "Countdown_Admob"), std::string::npos);
    EXPECT_EQ(Scale(), 1.0f) << allForm;
    EXPECT_FALSE(PanelShown()) << allForm;
    EXPECT_EQ(ads().RunningRoutines("Countdown_Admob") + ads().RunningRoutines("CountdownInterstitial_All"), 0u);

    // The next countdown counts alone: it gives the time scale back at its end.
    ads().ShowRewardedAd_Loading_Admob(nullptr);
    Seconds(1);
    EXPECT_EQ(Scale(), 0.0f) << allForm;
    Seconds(2.1);
    EXPECT_EQ(Scale(), 1.0f) << allForm;
  }
}

TEST_F(Countdown, ARewardedCountdownWithNothingLoadedFailsAtItsEnd) {
  SetLoad(network().config, ads_sdk::Format::Rewarded, ads_sdk::LoadAnswer::Never);
  SetLoad(network().config, ads_sdk::Format::RewardedInterstitial, ads_sdk::LoadAnswer::Never);
  Launch();
  int fails = 0;
  ads().ShowRewardedAd_Loading_Admob(nullptr, [&] { ++fails; });
  Seconds(2.9);
  EXPECT_EQ(fails, 0);
  int riLoads = network().record.loads[3];
  Seconds(0.2);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(network().record.loads[3], riLoads + 1);
}

}  // namespace
}  // namespace adstest
