// The network's presenter hook, as the window uses it: a player who closes full-screen ads and
// answers consent forms in place of the simulated viewer, an observer that only watches, and
// the banners that are on screen.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/ads_sdk/network.h"
#include "platform/engine/store.h"
#include "platform/engine/world.h"

namespace {

// The fake stores the callback that the network hands over with an ad or a form, and its return
// value decides who ends it: true leaves that to the test, false to the simulated viewer. The
// fixture installs it in the process-wide network and drives a world at 60 frames a second. Loads,
// closes and answers take effect only as that world ticks, so a test calls a stored callback,
// advances time and then looks at the counters.
struct FakePresenter final : ads_sdk::Presenter {
  bool player = false;
  // Kept in order of arrival and stored even when the fake only observes, so the size tells how
  // many ads or forms were offered. Tests clear the list before they use index 0 again.
  std::vector<std::function<void(bool)>> closes, answers;
  int adsClosed = 0, formsClosed = 0;
  bool TakeAd(const std::shared_ptr<ads_sdk::FullScreenAd>&, std::function<void(bool)> close) override {
    closes.push_back(std::move(close));
    return player;
  }
  void AdClosed(const ads_sdk::FullScreenAd&) override { ++adsClosed; }
  bool TakeForm(ads_sdk::FormKind, std::function<void(bool)> answer) override {
    answers.push_back(std::move(answer));
    return player;
  }
  void FormClosed(ads_sdk::FormKind) override { ++formsClosed; }
};

class PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    net().Reset();
    net().SetPresenter(&presenter);
    world = std::make_unique<engine::World>();
    world->SetStore(std::make_unique<engine::MemoryStore>());
    world->SetBuildList({{"Empty", [](engine::World&) {}}});
    world->Launch();
    world->Tick(1.0 / 60);
  }
  // The network outlives the fixture, so it has to let go of the presenter before that member is
  // destroyed, or it would keep a dangling pointer.
  void TearDown() override {
    world.reset();
    net().SetPresenter(nullptr);
    net().Reset();
  }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest frame count: 0.05 s is 3 ticks and 0.1 s is 6.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world->Tick(1.0 / 60);
  }
  static ads_sdk::Network& net() { return ads_sdk::Network::Instance(); }
  // A rewarded ad loaded and shown; counts its reward and closed events.
  void ShowRewarded() {
    ads_sdk::RewardedAd::Load(
        "unit", {}, [this](std::shared_ptr<ads_sdk::RewardedAd> ad, std::optional<ads_sdk::AdError>) { held = ad; });
    Seconds(1);
    // A failed load leaves the pointer null. The assertion leaves only this helper, so callers
    // check for themselves that an ad reached the presenter.
    ASSERT_TRUE(held);
    held->OnClosed += [this] { ++closed; };
    held->Show([this](ads_sdk::Reward) { ++rewards; });
    Seconds(0.1);
  }
  FakePresenter presenter;
  std::unique_ptr<engine::World> world;
  std::shared_ptr<ads_sdk::RewardedAd> held;
  int rewards = 0, closed = 0;
};

TEST_F(PresenterTest, APlayerClosesTheAdWhenReadyAndEarnsTheRewardOnlyWhenSaid) {
  presenter.player = true;
  ShowRewarded();
  ASSERT_EQ(presenter.closes.size(), 1u);
  Seconds(10);  // far past the simulated viewer's 3 s: nothing closes by itself
  EXPECT_EQ(closed, 0);
  presenter.closes[0](true);
  EXPECT_EQ(closed, 0);  // at the next frame boundary, never inside the call
  Seconds(0.05);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(presenter.adsClosed, 1);
  EXPECT_EQ(net().record.rewardsEarned, 1);

  // Without this, a failed second load would go unnoticed, because the helper would find the first
  // ad still held.
  held.reset();
  rewards = closed = 0;
  presenter.closes.clear();
  ShowRewarded();
  // False closes the ad without a reward. Using at() throws if the second ad was never offered,
  // where plain indexing would be undefined.
  presenter.closes.at(0)(false);
  Seconds(0.05);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(closed, 1);
}

TEST_F(PresenterTest, AnObserverSeesTheAdWhileTheSimulatedViewerKeepsItsTimings) {
  ShowRewarded();
  ASSERT_EQ(presenter.closes.size(), 1u);
  // With the helper's 0.1 s this is 2.6 s after the show, short of the viewer's 3 s; the next
  // second brings it to 3.6 s.
  Seconds(2.5);
  EXPECT_EQ(presenter.adsClosed, 0);
  Seconds(1);
  EXPECT_EQ(presenter.adsClosed, 1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(PresenterTest, TheConsentFormIsShownOnlyWhenNeededAndThePlayersChoiceStands) {
  presenter.player = true;
  std::vector<std::optional<ads_sdk::FormError>> results;
  auto record = [&](std::optional<ads_sdk::FormError> e) { results.push_back(e); };
  ads_sdk::ConsentForm::LoadAndShowIfRequired(record);  // consent given earlier: no form
  Seconds(1);
  EXPECT_TRUE(presenter.answers.empty());
  ASSERT_EQ(results.size(), 1u);

  for (bool choice : {false, true}) {
    // Set again on each pass, because the first answer makes ads requestable and the second call
    // would then show no form.
    net().config.consent.canRequest = false;
    presenter.answers.clear();
    ads_sdk::ConsentForm::LoadAndShowIfRequired(record);
    Seconds(5);
    ASSERT_EQ(presenter.answers.size(), 1u);
    // One result comes from the call that needed no form; the refusal adds the second before the
    // pass that accepts.
    EXPECT_EQ(results.size(), choice ? 2u : 1u);  // waits for the player
    presenter.answers[0](choice);
    Seconds(0.05);
    // Either answer lets ads be requested; a refusal asks for non-personalised ones.
    EXPECT_TRUE(ads_sdk::ConsentInformation::CanRequestAds());
    EXPECT_EQ(net().NonPersonalised(), !choice);
    EXPECT_EQ(ads_sdk::ConsentInformation::GetConsentStatus(), ads_sdk::ConsentStatus::Obtained);
    // A refusal is a valid answer and is not reported as an error.
    EXPECT_FALSE(results.back().has_value());
  }
  EXPECT_EQ(presenter.formsClosed, 2);
}

TEST_F(PresenterTest, BannersOnScreenAreTheLoadedOnesNotHidden) {
  auto top = ads_sdk::BannerView::Create("top", ads_sdk::AdSize::Banner(), ads_sdk::AdPosition::Top);
  auto bottom = ads_sdk::BannerView::Create("bottom", ads_sdk::AdSize::AnchoredAdaptive(ads_sdk::AdSize::FullWidth),
                                            ads_sdk::AdPosition::Bottom);
  top->LoadAd({});
  bottom->LoadAd({});
  // LoadAd only starts the load; a banner counts as on screen once a later tick has brought its
  // answer. Hide and Destroy below take effect without a tick.
  EXPECT_TRUE(net().BannersOnScreen().empty());
  Seconds(1);
  EXPECT_EQ(net().BannersOnScreen().size(), 2u);
  bottom->Hide();
  ASSERT_EQ(net().BannersOnScreen().size(), 1u);
  EXPECT_EQ(net().BannersOnScreen()[0]->unitId(), "top");
  top->Destroy();
  EXPECT_TRUE(net().BannersOnScreen().empty());
}

}  // namespace
