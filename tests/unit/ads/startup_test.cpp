// The client's start: the first app-open ad is shown only while the first scene is active and
// only once, the start-up wait runs in game time while the ad units are asked for in real time,
// and consent given earlier goes straight to initialisation while the consent is still updated.
#include "ads_fixture.h"
#include "support/game_registry.h"

namespace adstest {
namespace {

using Startup = AdsTest;

engine::reflect::Json Private(game::AdmobManager& m, const char* path) {
  auto* info = test_support::GameRegistry().Find("AdmobManager");
  return engine::reflect::ResolvePath(*info, &m, path).Get();
}

int AppOpenShows() { return ads_sdk::Network::Instance().record.shows[static_cast<int>(ads_sdk::Format::AppOpen)]; }

TEST_F(Startup, TheFirstAppOpenAdIsShownAtStartInTheFirstScene) {
  Launch();
  Seconds(1.5);  // the ad loaded at 0.5 s, the routine looked at 1 s
  EXPECT_EQ(AppOpenShows(), 1);
  EXPECT_EQ(Private(client(), "CanShowAppOpenAtStartup"), false);
}

TEST_F(Startup, TheFirstAppOpenAdIsNotShownAtStartInAnotherScene) {
  Launch();
  engine::SceneManager::LoadScene(1);
  Seconds(1.5);
  EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
  EXPECT_TRUE(client()._appOpenAd);
  EXPECT_EQ(AppOpenShows(), 0);
  EXPECT_EQ(Private(client(), "CanShowAppOpenAtStartup"), false);
  EXPECT_EQ(client().RunningRoutines("ShowAppOpenAtStart"), 0u);
}

TEST_F(Startup, StoppedGameTimeHoldsTheStartupShowButNotTheAdUnits) {
  Launch([](game::AdsController&) { engine::Time::SetTimeScale(0); });
  Seconds(5);
  EXPECT_TRUE(client()._appOpenAd);
  EXPECT_EQ(AppOpenShows(), 0);
  EXPECT_EQ(Private(client(), "CanShowAppOpenAtStartup"), true);
  EXPECT_EQ(network().record.loads[static_cast<int>(ads_sdk::Format::Rewarded)], 1);
  EXPECT_EQ(network().record.loads[static_cast<int>(ads_sdk::Format::RewardedInterstitial)], 1);
  engine::Time::SetTimeScale(1);
  Seconds(1.1);
  EXPECT_EQ(AppOpenShows(), 1);
}

// Consent stored by an earlier launch starts the SDK at once; the consent information is still
// updated, once, so the privacy-options requirement is known, and the SDK is not started twice.
TEST_F(Startup, ConsentGivenEarlierStartsAdsAtOnceAndIsStillUpdated) {
  Launch();
  EXPECT_EQ(network().record.initializeCalls, 1);  // asked inside the start step
  Seconds(2);
  EXPECT_EQ(network().record.consentUpdates, 1);
  EXPECT_EQ(network().record.initializeCalls, 1);
  EXPECT_EQ(network().privacyOptions(), ads_sdk::PrivacyOptionsRequirementStatus::Required);
  EXPECT_EQ(network().consentStatus(), ads_sdk::ConsentStatus::Obtained);
  EXPECT_TRUE(Logged("Consent CanRequestAds is True"));
  EXPECT_EQ(network().record.loads[static_cast<int>(ads_sdk::Format::Interstitial)], 1);
}

}  // namespace
}  // namespace adstest
