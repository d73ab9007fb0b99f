// Hours of seeded play against a network that changes its mind: fills, error codes, fill rates,
// timeouts and loads never answered, expiries and aged ads, show failures, viewer choices,
// clicks and their returns, and app-state changes, all drawn from the seed. Nothing may fail, no
// format may stay loading, no rewarded request may get more than one callback, two full-screen
// ads are never open at once, no app-open ad follows a click's return, every format loads again
// once the network answers, and no handle outlives the client.
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>

#include "ads_fixture.h"
#include "support/game_registry.h"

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
  double waitingSince[4] = {};
  int appOpenAfterClickReturn = 0;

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
    // "never" is a network that does not answer: the SDK's timeout answers for it.
    static const ads_sdk::LoadAnswer kAnswers[] = {
        ads_sdk::LoadAnswer::Fill,  ads_sdk::LoadAnswer::Fill,  ads_sdk::LoadAnswer::Fill, ads_sdk::LoadAnswer::Error,
        ads_sdk::LoadAnswer::Empty, ads_sdk::LoadAnswer::Never, ads_sdk::LoadAnswer::Never};
    std::optional<ads_sdk::Format> format;  // none: every format
    if (int pick = Pick(6); pick < 5) format = ads_sdk::kFormats[pick];
    auto& config = network().config;
    auto each = [&](auto change) {
      for (ads_sdk::Format f : ads_sdk::kFormats)
        if (!format || *format == f) change(config.of(f));
    };
    switch (Pick(10)) {
      case 0:
        SetLoad(config, format, kAnswers[Pick(7)], Between(0, 4));
        break;
      case 1: {
        bool showable = Chance(0.7);
        each([&](ads_sdk::FormatBehaviour& b) { b.showable = showable; });
        break;
      }
      case 2: {
        bool ok = Chance(0.7);
        int code = Pick(5);
        each([&](ads_sdk::FormatBehaviour& b) { b.showOk = ok, b.showErrorCode = code; });
        break;
      }
      case 3:
        config.viewer.reward = Chance(0.6);
        break;
      case 4:
        config.viewer.closeAfter = Between(0.5, 10);
        break;
      case 5: {
        static const int kCodes[] = {0, 1, 2, 3, 8, 9, 11};
        int code = kCodes[Pick(7)];
        double rate = Chance(0.5) ? 1.0 : Between(0, 1);
        each([&](ads_sdk::FormatBehaviour& b) { b.errorCode = code, b.fillRate = rate; });
        break;
      }
      case 6: {
        double timeout = Between(1, 30), validity = Between(30, 7200);
        each([&](ads_sdk::FormatBehaviour& b) { b.timeout = timeout, b.validity = validity; });
        break;
      }
      case 7:
        config.viewer.click = Chance(0.3);
        config.viewer.clickAfter = Between(0, 3);
        config.viewer.returnAfter = Between(0.5, 20);
        break;
      case 8:
        network().AddAge(format, Between(0, 5000));
        break;
      case 9:
        config.init.adapters = {
            {"SimulatedNetworkAdapter", ads_sdk::AdapterState::Ready, Between(0.5, 1), Between(0, 1)},
            {"Partner", Chance(0.7) ? ads_sdk::AdapterState::Ready : ads_sdk::AdapterState::NotReady, Between(0, 1),
             Between(0, 2)}};
        break;
    }
  }

  void Play() {
    auto& a = ads();
    switch (Pick(18)) {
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
        // The player switches apps; not while away on an advertiser's page, whose return is the
        // network's to report.
        if (network().foreground() || !awayForClick())
          ads_sdk::AppStateNotifier::Notify(Chance(0.5) ? ads_sdk::AppState::Background
                                                        : ads_sdk::AppState::Foreground);
        break;
      case 11:
        if (auto open = network().OpenAd()) network().Click(open);
        break;
      case 12:
        if (auto shown = network().BannersOnScreen(); !shown.empty()) network().ClickBanner(shown.front());
        break;
      default:
        ChangeNetwork();
        break;
    }
  }

  bool awayForClick() const {
    const auto& r = ads_sdk::Network::Instance().record;
    return std::accumulate(r.clicks.begin(), r.clicks.end(), 0) > r.clickReturns;
  }

  // A format is stuck when its loading flag stays set, with nothing held, past every timeout.
  void CheckNothingStuck() {
    auto& m = client();
    auto* type = test_support::GameRegistry().Find("AdmobManager");
    auto flag = [&](const char* name) { return engine::reflect::ResolvePath(*type, &m, name).Get() == true; };
    const bool waiting[] = {flag("isLoadingInterstitialAd") && !m._interstitialAd[0],
                            flag("isLoadingRewardedAd") && !m._rewardedAd[0],
                            flag("isLoadingRewardedInterstitialAd") && !m._rewardedInterstitialAd[0],
                            flag("isLoadingAppopenAd") && !m._appOpenAd};
    const double now = engine::Time::unscaledTime();
    for (int f = 0; f < 4; ++f) {
      if (!waiting[f]) {
        waitingSince[f] = now;
        continue;
      }
      EXPECT_LT(now - waitingSince[f], 40)
          << "format " << f << " stuck loading at " << now << " s (seed " << GetParam() << ")";
      if (now - waitingSince[f] >= 40) waitingSince[f] = now;  // one failure line per stall
    }
  }

  // With the network answering, a show attempt of each kind soon leads to a held ad that can be shown.
  void ExpectEveryFormatLoads() {
    // Back to a network that answers, and to the app in the foreground.
    const ads_sdk::NetworkConfig defaults;
    auto& config = network().config;
    config.formats = defaults.formats;
    config.init.adapters = defaults.init.adapters;
    config.viewer.click = false;
    config.viewer.closeAfter = 1;
    Seconds(30);  // returns from advertisers' pages and the last timeouts come in
    ads_sdk::AppStateNotifier::Notify(ads_sdk::AppState::Foreground);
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
  Launch([](game::AdsController& a) { a.DebugMode = std::getenv("SOAK_DEBUG") != nullptr; });
  // Subscribed after the client, so it hears each foreground after the client has acted on it.
  int seenReturns = 0, appOpenShows = 0;
  const auto kAppOpen = static_cast<std::size_t>(ads_sdk::Format::AppOpen);
  int token = ads_sdk::AppStateNotifier::Subscribe([&](ads_sdk::AppState state) {
    auto& r = network().record;
    bool clickReturn = state == ads_sdk::AppState::Foreground && r.clickReturns != seenReturns;
    if (clickReturn && r.shows[kAppOpen] != appOpenShows) appOpenAfterClickReturn++;
    seenReturns = r.clickReturns;
    appOpenShows = r.shows[kAppOpen];
  });
  const double hours = 3;
  long long end = std::llround(hours * 3600 * fps);
  while (world->frameCount() < end) {
    Play();
    for (long long n = std::llround(Between(0.05, 20) * fps); n > 0; n -= fps) {
      Frames(std::min<long long>(n, fps));
      CheckNothingStuck();
    }
  }
  ads_sdk::AppStateNotifier::Unsubscribe(token);
  if (std::getenv("SOAK_DEBUG"))
    for (auto& l : lines) std::printf("%s\n", l.c_str());  // the run's lines, for a failing seed
  EXPECT_LE(network().record.mostOpenAtOnce, 1) << "two full-screen ads open at once (seed " << GetParam() << ")";
  EXPECT_EQ(appOpenAfterClickReturn, 0) << "an app-open ad after a click's return (seed " << GetParam() << ")";
  EXPECT_GT(network().record.clickReturns, 0);
  EXPECT_GT(std::accumulate(network().record.timeouts.begin(), network().record.timeouts.end(), 0), 0);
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
