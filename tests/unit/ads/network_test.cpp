// The simulated network on its own: answers come at a frame boundary after the call, never
// inside it; its configuration file refuses what it does not know, naming where.
#include <gtest/gtest.h>

#include "network_settings.h"
#include "platform/ads_sdk/network.h"
#include "platform/ads_sdk/network_config.h"
#include "platform/engine/store.h"
#include "platform/engine/world.h"

namespace adstest {
namespace {

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ads_sdk::Network::Instance().Reset();
    world = std::make_unique<engine::World>();
    world->SetStore(std::make_unique<engine::MemoryStore>());
    world->SetBuildList({{"Empty", [](engine::World&) {}}});
    world->Launch();
    world->Tick(1.0 / 60);
  }
  void TearDown() override {
    world.reset();
    ads_sdk::Network::Instance().Reset();
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world->Tick(1.0 / 60);
  }
  ads_sdk::Network& net() { return ads_sdk::Network::Instance(); }
  std::unique_ptr<engine::World> world;
};

TEST_F(NetworkTest, AnswersArriveAfterTheCallAtTheirDelay) {
  std::shared_ptr<ads_sdk::InterstitialAd> held;
  bool answered = false;
  ads_sdk::InterstitialAd::Load("unit", {},
                                [&](std::shared_ptr<ads_sdk::InterstitialAd> ad, std::optional<ads_sdk::AdError>) {
                                  answered = true;
                                  held = ad;
                                });
  EXPECT_FALSE(answered);
  Seconds(0.45);
  EXPECT_FALSE(answered);
  Seconds(0.1);
  ASSERT_TRUE(answered);
  ASSERT_TRUE(held);
  EXPECT_EQ(net().LiveHandles(ads_sdk::Format::Interstitial), 1);

  bool opened = false, closed = false;
  held->OnOpened += [&] { opened = true; };
  held->OnClosed += [&] { closed = true; };
  held->Show();
  EXPECT_FALSE(opened);
  EXPECT_FALSE(held->CanShow());
  world->Tick(1.0 / 60);
  EXPECT_TRUE(opened);
  Seconds(3.1);
  EXPECT_TRUE(closed);
  held->Destroy();
  held->Destroy();
  EXPECT_EQ(net().LiveHandles(), 0);
  EXPECT_EQ(net().DoubleDestroys(), 1);
}

TEST_F(NetworkTest, ADestroyedHandleRaisesNothing) {
  auto view = ads_sdk::BannerView::Create("unit", ads_sdk::AdSize::Banner(), ads_sdk::AdPosition::Top);
  bool loaded = false;
  view->OnLoaded += [&] { loaded = true; };
  view->LoadAd({});
  view->Destroy();
  Seconds(1);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(net().record.loads[0], 1);
}

TEST_F(NetworkTest, AppStateReachesSubscribersAtTheNextFrame) {
  std::vector<ads_sdk::AppState> seen;
  int token = ads_sdk::AppStateNotifier::Subscribe([&](ads_sdk::AppState s) { seen.push_back(s); });
  ads_sdk::AppStateNotifier::Notify(ads_sdk::AppState::Background);
  EXPECT_TRUE(seen.empty());
  world->Tick(1.0 / 60);
  EXPECT_EQ(seen, std::vector<ads_sdk::AppState>{ads_sdk::AppState::Background});
  ads_sdk::AppStateNotifier::Unsubscribe(token);
  ads_sdk::AppStateNotifier::Notify(ads_sdk::AppState::Foreground);
  world->Tick(1.0 / 60);
  EXPECT_EQ(seen.size(), 1u);
}

// Told at once (a page hidden runs no frame): inside the call, and a change still waiting for
// its frame is older, so it does not undo it there.
TEST_F(NetworkTest, AppStateToldNowReachesSubscribersInsideTheCall) {
  std::vector<ads_sdk::AppState> seen;
  int token = ads_sdk::AppStateNotifier::Subscribe([&](ads_sdk::AppState s) { seen.push_back(s); });
  ads_sdk::AppStateNotifier::Notify(ads_sdk::AppState::Background);
  ads_sdk::AppStateNotifier::NotifyNow(ads_sdk::AppState::Background);
  EXPECT_EQ(seen, std::vector<ads_sdk::AppState>{ads_sdk::AppState::Background});
  EXPECT_FALSE(net().foreground());
  ads_sdk::AppStateNotifier::NotifyNow(ads_sdk::AppState::Foreground);
  EXPECT_TRUE(net().foreground());
  world->Tick(1.0 / 60);  // the Background waiting for this frame is stale
  EXPECT_EQ(seen, (std::vector<ads_sdk::AppState>{ads_sdk::AppState::Background, ads_sdk::AppState::Foreground}));
  EXPECT_TRUE(net().foreground());
  ads_sdk::AppStateNotifier::Notify(ads_sdk::AppState::Background);  // a later one still comes
  world->Tick(1.0 / 60);
  EXPECT_EQ(seen.back(), ads_sdk::AppState::Background);
  ads_sdk::AppStateNotifier::Unsubscribe(token);
}

// Every other answer too: none inside its call, each one at a later frame, even with no delay.
TEST_F(NetworkTest, NoAnswerComesInsideItsCall) {
  SetLoad(net().config, std::nullopt, ads_sdk::LoadAnswer::Fill, 0);
  net().config.consent.updateAfter = 0;
  net().config.consent.formAfter = 0;
  net().config.init.after = 0;
  int answers = 0;
  auto count = [&](auto&&...) { ++answers; };
  ads_sdk::MobileAds::Initialize(count);
  ads_sdk::ConsentInformation::Update({}, count);
  ads_sdk::ConsentForm::LoadAndShowIfRequired(count);
  ads_sdk::ConsentForm::ShowPrivacyOptions(count);
  auto view = ads_sdk::BannerView::Create("unit", ads_sdk::AdSize::Banner(), ads_sdk::AdPosition::Top);
  view->OnLoaded += count;
  view->LoadAd({});
  std::vector<std::shared_ptr<ads_sdk::RewardedAd>> held;
  ads_sdk::RewardedAd::Load("unit", {}, [&](std::shared_ptr<ads_sdk::RewardedAd> ad, std::optional<ads_sdk::AdError>) {
    ++answers;
    held.push_back(ad);
  });
  ads_sdk::AppOpenAd::Load("unit", {}, count);
  EXPECT_EQ(answers, 0);
  world->Tick(1.0 / 60);
  EXPECT_EQ(answers, 6);  // the privacy form keeps its own delay
  Seconds(0.25);
  EXPECT_EQ(answers, 7);
  ASSERT_EQ(held.size(), 1u);

  // A show that fails, and the reward of one that goes ahead, come later as well.
  net().config.of(ads_sdk::Format::Rewarded).showOk = false;
  held[0]->OnShowFailed += count;
  held[0]->Show([&](ads_sdk::Reward) { ++answers; });
  EXPECT_EQ(answers, 7);
  world->Tick(1.0 / 60);
  EXPECT_EQ(answers, 8);
  view->Destroy();
  held[0]->Destroy();
}

TEST(NetworkConfig, BadFilesNameTheLineAndTheField) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{\n  \"formats\": {\n    \"banner\": { \"load\": \"sometimes\" }\n  }\n}",
       "net.json:3: formats.banner.load: expected \"fill\", \"error\", \"empty\" or \"never\""},
      {"{\n  \"viewer\": {\n    \"closeAfter\": -1\n  }\n}",
       "net.json:3: viewer.closeAfter: expected a number of seconds from 0 to 1000000"},
      {"{\n  \"consent\": { \"colour\": 1 }\n}", "net.json:2: consent.colour: unknown field"},
      {"{\n  \"formats\": { \"video\": {} }\n}", "net.json:2: formats.video: unknown field"},
      {"{\n  \"mobileads\": {\n  \"init\": true }\n}",
       "net.json:3: mobileads.init: expected \"status\" or \"nostatus\""},
      {"{\n  \"viewer\": {,\n}", "net.json:2: not valid JSON"},
  };
  for (auto& c : cases) {
    ads_sdk::NetworkConfig config;
    try {
      ads_sdk::ReadConfigText(config, c.text, "net.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ads_sdk::ConfigError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(NetworkConfig, AllAppliesFirstAndAFailedFileChangesNothing) {
  ads_sdk::NetworkConfig config;
  ads_sdk::ReadConfigText(
      config, R"({"formats": {"rewarded": {"load": "error"}, "all": {"load": "empty", "after": 2}}})", "a.json");
  EXPECT_EQ(config.of(ads_sdk::Format::Rewarded).load, ads_sdk::LoadAnswer::Error);
  EXPECT_EQ(config.of(ads_sdk::Format::Banner).load, ads_sdk::LoadAnswer::Empty);
  EXPECT_EQ(config.of(ads_sdk::Format::Rewarded).loadAfter, 2);
  EXPECT_THROW(ads_sdk::ReadConfigText(config, R"({"viewer": {"reward": false, "closeAfter": "soon"}})", "b.json"),
               ads_sdk::ConfigError);
  EXPECT_TRUE(config.viewer.reward);
}

}  // namespace
}  // namespace adstest

namespace adstest {
namespace {

// A second show of one ad fails with "ad reused"; a click opens the advertiser's page through
// the platform's browser seam, and the app is in the background until the viewer returns.
TEST_F(NetworkTest, ASecondShowIsRefusedAndAClickLeavesTheAppUntilTheReturn) {
  std::shared_ptr<ads_sdk::InterstitialAd> held;
  ads_sdk::InterstitialAd::Load(
      "unit", {}, [&](std::shared_ptr<ads_sdk::InterstitialAd> ad, std::optional<ads_sdk::AdError>) { held = ad; });
  Seconds(0.6);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->GetResponseInfo().adapter(), "SimulatedNetworkAdapter");
  std::vector<int> failures;
  int clicks = 0, impressions = 0;
  held->OnShowFailed += [&](const std::optional<ads_sdk::AdError>& e) { failures.push_back(e ? e->code() : -1); };
  held->OnAdClicked += [&] { ++clicks; };
  held->OnAdImpressionRecorded += [&] { ++impressions; };
  std::vector<std::string> opened;
  world->device().openUrl = [&](const std::string& url) { opened.push_back(url); };
  net().config.viewer.returnAfter = 2;
  held->Show();
  world->Tick(1.0 / 60);
  EXPECT_EQ(impressions, 1);
  held->Show();
  world->Tick(1.0 / 60);
  EXPECT_EQ(failures, std::vector<int>{ads_sdk::ShowErrorCode::AdReused});
  ASSERT_TRUE(net().Click(held));
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], held->clickUrl());
  world->Tick(1.0 / 60);
  EXPECT_FALSE(net().foreground());
  EXPECT_FALSE(net().Click(held));  // away: nothing to tap
  Seconds(2.1);
  EXPECT_TRUE(net().foreground());
  EXPECT_EQ(net().record.clickReturns, 1);
  held->Destroy();
}

// On the page the tab's own hiding and showing tell the player's leaving and return at once;
// the simulated return then adds no second Foreground (an app-open ad would follow it).
TEST_F(NetworkTest, AReturnToldByTheHostIsNotToldAgain) {
  auto view = ads_sdk::BannerView::Create("unit", ads_sdk::AdSize::Banner(), ads_sdk::AdPosition::Top);
  view->LoadAd({});
  Seconds(1);
  std::vector<ads_sdk::AppState> seen;
  int token = ads_sdk::AppStateNotifier::Subscribe([&](ads_sdk::AppState s) { seen.push_back(s); });
  net().config.viewer.returnAfter = 2;
  ASSERT_TRUE(net().ClickBanner(view));
  ads_sdk::AppStateNotifier::NotifyNow(ads_sdk::AppState::Background);  // the advertiser's tab opens
  Seconds(1);
  ads_sdk::AppStateNotifier::NotifyNow(ads_sdk::AppState::Foreground);  // the player is back
  Seconds(2);
  EXPECT_EQ(seen, (std::vector<ads_sdk::AppState>{ads_sdk::AppState::Background, ads_sdk::AppState::Foreground}));
  EXPECT_TRUE(net().foreground());

  // Where nothing tells the return (no tab opened), the simulated one still brings the app back.
  seen.clear();
  ASSERT_TRUE(net().ClickBanner(view));
  Seconds(2.1);
  EXPECT_EQ(seen, (std::vector<ads_sdk::AppState>{ads_sdk::AppState::Background, ads_sdk::AppState::Foreground}));
  EXPECT_EQ(net().record.clickReturns, 1);
  ads_sdk::AppStateNotifier::Unsubscribe(token);
  view->Destroy();
}

// A banner's unit id (scene data) stays one value of the address its click opens.
TEST_F(NetworkTest, ABannerClickOpensAnAddressWithItsUnitIdEncoded) {
  auto view = ads_sdk::BannerView::Create("a b&c=d#e", ads_sdk::AdSize::Banner(), ads_sdk::AdPosition::Top);
  int clicks = 0;
  view->OnAdClicked += [&] { ++clicks; };
  view->LoadAd({});
  EXPECT_FALSE(net().ClickBanner(view));  // not on screen yet
  Seconds(0.6);
  ASSERT_TRUE(net().ClickBanner(view));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(net().record.lastClickUrl, "https://advertiser.example/banner?unit=a%20b%26c%3Dd%23e");
  ASSERT_FALSE(world->device().openedUrls.empty());
  EXPECT_EQ(world->device().openedUrls.back(), net().record.lastClickUrl);
  view->Destroy();
}

// Per-unit changes apply on top of their format, in order, and only to that unit.
TEST(NetworkConfigUnits, AUnitDiffersFromItsFormat) {
  ads_sdk::NetworkConfig config;
  ads_sdk::ReadConfigText(config, R"({"formats": {"interstitial": {"after": 2}},
                                      "units": {"u1": {"load": "error", "errorCode": 9}}})",
                          "u.json");
  config.units["u1"].push_back([](ads_sdk::FormatBehaviour& b) { b.fillRate = 0.5; });
  auto u1 = config.For(ads_sdk::Format::Interstitial, "u1");
  auto u2 = config.For(ads_sdk::Format::Interstitial, "u2");
  EXPECT_EQ(u1.load, ads_sdk::LoadAnswer::Error);
  EXPECT_EQ(u1.errorCode, ads_sdk::LoadErrorCode::MediationNoFill);
  EXPECT_EQ(u1.loadAfter, 2);  // from the format
  EXPECT_EQ(u1.fillRate, 0.5);
  EXPECT_EQ(u2.load, ads_sdk::LoadAnswer::Fill);
  EXPECT_EQ(config.For(ads_sdk::Format::AppOpen, "x").validity, 4 * 3600);
  EXPECT_THROW(ads_sdk::ReadConfigText(config, R"({"units": {"u3": {"errorCode": 4}}})", "bad.json"),
               ads_sdk::ConfigError);
  EXPECT_THROW(ads_sdk::ReadConfigText(config, R"({"formats": {"all": {"fillRate": 1.5}}})", "bad.json"),
               ads_sdk::ConfigError);
}

}  // namespace
}  // namespace adstest
