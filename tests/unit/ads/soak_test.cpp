// Hours of seeded play against a network that changes its mind: answers, show failures, viewer
// choices and app-state changes drawn from the seed. Nothing may fail, no rewarded request may
// get more than one callback, every format must load again once the network answers, and no
// handle may outlive the client.
#include <random>

#include "ads_fixture.h"

namespace adstest {
namespace {

struct Request {
  int rewards = 0;
  int fails = 0;
};

class Soak : public AdsTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  std::mt19937 rng;
  std::vector<std::shared_ptr<Request>> requests;

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  double Between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }

  std::pair<game::Action, game::Action> Callbacks() {
    auto request = std::make_shared<Request>();
    requests.push_back(request);
    game::Action reward = [request] { request->rewards++; };
    game::Action failed = [request] { request->fails++; };
    if (Chance(0.2)) failed = nullptr;
    return {reward, failed};
  }

  void ChangeNetwork() {
    // Every load is answered once, as the SDK promises; "never" would stand for a network that
    // breaks that promise, which no client can recover from.
    static const ads_sdk::LoadAnswer kAnswers[] = {ads_sdk::LoadAnswer::Fill, ads_sdk::LoadAnswer::Fill,
                                                   ads_sdk::LoadAnswer::Fill, ads_sdk::LoadAnswer::Error,
                                                   ads_sdk::LoadAnswer::Empty};
    std::optional<ads_sdk::Format> format;  // none: every format
    if (int pick = Pick(6); pick < 5) format = ads_sdk::kFormats[pick];
    auto& config = network().config;
    auto each = [&](auto change) {
      for (ads_sdk::Format f : ads_sdk::kFormats)
        if (!format || *format == f) change(config.of(f));
    };
    switch (Pick(5)) {
      case 0:
        SetLoad(config, format, kAnswers[Pick(5)], Between(0, 4));
        break;
      case 1: {
        bool showable = Chance(0.7);
        each([&](ads_sdk::FormatBehaviour& b) { b.showable = showable; });
        break;
      }
      case 2: {
        bool ok = Chance(0.7);
        each([&](ads_sdk::FormatBehaviour& b) { b.showOk = ok; });
        break;
      }
      case 3:
        config.viewer.reward = Chance(0.6);
        break;
      case 4:
        config.viewer.closeAfter = Between(0.5, 10);
        break;
    }
  }

  void Play() {
    auto& a = ads();
    switch (Pick(14)) {
      case 0:
        a.ShowInterstitialAd_Admob();
        break;
      case 1:
        a.ShowInterstitialAd_Loading_Admob();
        break;
      case 2: {
        auto [r, f] = Callbacks();
        a.ShowRewardedAd_Admob(r, f);
        break;
      }
      case 3: {
        auto [r, f] = Callbacks();
        a.ShowRewardedInterstitialAd_Admob(r, f);
        break;
      }
      case 4: {
        auto [r, f] = Callbacks();
        a.ShowRewardedAd_Loading_Admob(r, f);
        break;
      }
      case 5: {
        auto [r, f] = Callbacks();
        a.ShowRewardedInterstitial_Loading_Admob(r, f);
        break;
      }
      case 6: {
        auto [r, f] = Callbacks();
        a.ShowRewardedAd_All(r, f);
        break;
      }
      case 7:
        a.ShowBannerAd_Admob(Pick(3));
        break;
      case 8:
        a.HideBannerAd_Admob(Pick(3));
        break;
      case 9:
        a.DestroyBannerAd_Admob(Pick(3));
        break;
      case 10:
        ads_sdk::AppStateNotifier::Notify(Chance(0.5) ? ads_sdk::AppState::Background : ads_sdk::AppState::Foreground);
        break;
      default:
        ChangeNetwork();
        break;
    }
  }

  // With the network answering, a show attempt of each kind soon leads to a held ad that can be shown.
  void ExpectEveryFormatLoads() {
    SetLoad(network().config, std::nullopt, ads_sdk::LoadAnswer::Fill, 0.5);
    for (ads_sdk::Format f : ads_sdk::kFormats) {
      network().config.of(f).showable = true;
      network().config.of(f).showOk = true;
    }
    network().config.viewer.closeAfter = 1;
    Seconds(15);  // countdowns end, viewers close what is on screen
    auto& m = client();
    struct Kind {
      const char* name;
      std::function<bool()> held;
      std::function<void()> attempt;
    };
    std::vector<Kind> kinds = {
        {"interstitial", [&] { return m._interstitialAd[0] && m._interstitialAd[0]->CanShow(); },
         [&] { m.ShowInterstitialAd(0); }},
        {"rewarded", [&] { return m._rewardedAd[0] && m._rewardedAd[0]->CanShow(); },
         [&] { m.ShowRewardedAd(0, nullptr, nullptr); }},
        {"rewarded interstitial",
         [&] { return m._rewardedInterstitialAd[0] && m._rewardedInterstitialAd[0]->CanShow(); },
         [&] { m.ShowRewardedInterstitalAd(0, nullptr, nullptr); }},
        {"app open", [&] { return m._appOpenAd && m._appOpenAd->CanShow(); }, [&] { m.ShowAppOpenAdIfAvailable(); }},
    };
    for (auto& kind : kinds) {
      bool held = kind.held();
      for (int attempt = 0; attempt < 3 && !held; ++attempt) {
        kind.attempt();
        Seconds(4);
        held = kind.held();
      }
      EXPECT_TRUE(held) << kind.name << " never loads again (seed " << GetParam() << ")";
    }
    // Banner slots load anew after a destroy.
    for (int i = 0; i < 3; ++i) {
      m.Destroy_BannerAd(i);
      m.Show_BannerAd(i);
    }
    Seconds(2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m._bannerLoaded[i]) << "banner " << i;
  }
};

TEST_P(Soak, HoursOfSeededPlayKeepEveryPromise) {
  rng.seed(GetParam());
  fps = 20;
  Launch([](game::AdsController& a) { a.DebugMode = false; });
  const double hours = 3;
  long long end = std::llround(hours * 3600 * fps);
  while (world->frameCount() < end) {
    Play();
    Frames(std::llround(Between(0.05, 20) * fps));
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
  int rewarded = 0;
  for (auto& r : requests) {
    EXPECT_LE(r->rewards + r->fails, 1) << "a rewarded request got " << r->rewards << " rewards and " << r->fails
                                        << " failures (seed " << GetParam() << ")";
    rewarded += r->rewards;
  }
  EXPECT_GT(rewarded, 0);  // the run did show rewarded ads to the end
  EXPECT_GT(requests.size(), 100u);

  ExpectEveryFormatLoads();

  engine::GameObject::Destroy(Ref<GameObject>(&ads().gameObject()));
  Seconds(10);  // answers still on their way find the client gone
  EXPECT_EQ(network().LiveHandles(), 0);
  EXPECT_EQ(network().DoubleDestroys(), 0);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1u, 7u, 2024u));

}  // namespace
}  // namespace adstest
