// The AdMob client: gathers consent, initialises the mobile ads SDK, and loads and shows
// banners in numbered slots, interstitials, rewarded ads, rewarded interstitials and app-open
// ads. It owns every SDK handle it keeps and destroys each one through the SDK.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "platform/ads_sdk/app_state.h"
#include "platform/ads_sdk/consent.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/engine/component.h"
#include "platform/engine/flag.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"

namespace game {

// The size choice of a banner slot.
enum class BannerAdSize : std::int32_t {
  Banner = 0,
  MediumRectangle = 1,
  IABBanner = 2,
  Leaderboard = 3,
  adaptiveSize = 4,
  adaptiveCustomSize_500 = 5,
  collapsible = 6,
};

// One entry of a per-slot flag list (a plain bool, readable and settable by path).
using Flag = engine::Flag;

// Unit records, one per configured slot, set in the scene.
struct _bannerAd {
  std::string ANDROID;
  ads_sdk::AdPosition _AdPosition = ads_sdk::AdPosition::Bottom;
  BannerAdSize adSize = BannerAdSize::Banner;
  ads_sdk::AdSize _adsize;  // the size worked out at the last load
};
struct _InterstitialAd {
  std::string ANDROID;
};
struct _RewardedAd {
  std::string ANDROID;
};
struct _RewardedInterstitalAd {
  std::string ANDROID;
};
struct _appOpen {
  std::string ANDROID;
};

// The platform's local date and time.
using DateTime = std::chrono::system_clock::time_point;
using TimeSpan = std::chrono::seconds;

class AdmobManager : public engine::Component {
 public:
  AdmobManager();

  bool _UseMediation = false;
  bool _ExtraErrorLogs = false;
  bool _TestMode = true;

 private:
  bool StopShowingAdsOnLowEndDevices = false;
  std::int32_t minRamSize_GB = 1;

 public:
  float deviceRam = 0;
  bool lowRam = false;

  std::vector<std::shared_ptr<ads_sdk::BannerView>> _bannerViews;
  std::vector<Flag> _bannerLoaded;
  std::vector<Flag> _bannerShowing;

 private:
  std::vector<std::string> _BannerAdId;

 public:
  std::vector<_bannerAd> _BannerAdUnit;

  std::vector<std::shared_ptr<ads_sdk::InterstitialAd>> _interstitialAd;

 private:
  std::vector<std::string> InterstitialAdId;
  bool isLoadingInterstitialAd = false;

 public:
  std::vector<_InterstitialAd> _InterstitialAdUnit;

  std::vector<std::shared_ptr<ads_sdk::RewardedAd>> _rewardedAd;
  std::vector<std::string> RewardedAdId;

 private:
  bool isLoadingRewardedAd = false;

 public:
  std::vector<_RewardedAd> _RewardedAdUnit;

  std::vector<std::shared_ptr<ads_sdk::RewardedInterstitialAd>> _rewardedInterstitialAd;
  std::vector<std::string> RewardedInterstitialAdId;

 private:
  bool isLoadingRewardedInterstitialAd = false;

 public:
  std::vector<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;

  const TimeSpan TIMEOUT{std::chrono::hours(4)};
  DateTime _expireTime{};
  std::shared_ptr<ads_sdk::AppOpenAd> _appOpenAd;
  std::string _AppOpenAdId;

 private:
  bool isShowingAppopen = false;
  bool isLoadingAppopenAd = false;
  bool CanShowAppOpen = true;
  bool CanShowAppOpenAtStartup = true;

 public:
  _appOpen _AppOpenAdUnit;

  // Platform steps.
  void Start() override;
  void OnDestroy() override;

  // Consent and remote configuration.
  void GatherConsent();
  void OpenPrivacyOptions();
  void ResetConsentInformation();
  void RemoteConfigUpdate();
  void JsonDataUpdate();

  // Banners.
  void Show_BannerAd(int index);
  void Hide_BannerAd(int index);
  void Destroy_BannerAd(int index);
  void LoadAndShow_BannerAd(int index);

  // Full-screen formats.
  void RequestAndLoadInterstitialAd(int index);
  void ShowInterstitialAd(int index);
  void DestroyInterstitialAd(int index);
  void RequestAndLoadRewardedAd(int index);
  void ShowRewardedAd(int index, Action _reward, Action _failed);
  void DestroyRewardedlAd(int index);
  void RequestAndLoadRewarded_InterstitalAd(int index);
  void ShowRewardedInterstitalAd(int index, Action _reward, Action _failed);
  void DestroyRewarded_InterstitalAd(int index);

  // App-open ads.
  void LoadAppOpenAd();
  void ShowAppOpenAdIfAvailable();
  void DestroyAppOpenAd();

  // For readiness checks (the reward-ready button): whether the slot holds an ad that can be
  // shown now. A held ad found unshowable, and not on screen, is destroyed and its slot loaded
  // anew, as a show attempt would do: so once per held ad, not at every check.
  bool RewardedAdReady(int index);
  bool RewardedInterstitialAdReady(int index);

  // What the SDK reported of the ads: impressions, clicks, and what they earned (micros).
  std::int32_t adImpressions = 0;
  std::int32_t adClicks = 0;
  std::int32_t adPaidMicros = 0;

 private:
  friend void RegisterAdmobManager(engine::reflect::Registry& registry);

  // Start-up.
  void StartFunctions();
  void StartStuff();
  void InitiliazeStuff();
  void Start_UserConsent();
  void InitializeGoogleMobileAdsConsent();
  void OnConsentInfoUpdated(const std::optional<ads_sdk::FormError>& error);
  void OnConsentFormHandled(const std::optional<ads_sdk::FormError>& error);
  void InitializeGoogleMobileAds();
  void OnInitializationComplete(const std::optional<ads_sdk::InitializationStatus>& status);
  engine::Routine InitiliazeAdUnits();
  engine::Routine ShowAppOpenAtStart();

  void Start_Banner();
  void Start_Interstitial();
  void Start_Rewarded();
  void Start_RewardedInterstitial();
  void Start_AppOpen();

  void RegisterInterstitialAdHandler(const std::shared_ptr<ads_sdk::InterstitialAd>& ad, int index);
  void RegisterRewardedAdEventHandlers(const std::shared_ptr<ads_sdk::RewardedAd>& ad, int index);
  void RegisterRewardedInterstitialEventHandlers(const std::shared_ptr<ads_sdk::RewardedInterstitialAd>& ad, int index);
  void RegisterEventHandlers(const std::shared_ptr<ads_sdk::AppOpenAd>& ad);

  // The sequence the four full-screen forms share (load, loaded, handlers, show or reload,
  // destroy); each form's flags, slots and lines are its Form (AdmobManager.cpp). The design's
  // operations above are thin forms of these.
  template <class Ad>
  struct Form;
  static const Form<ads_sdk::InterstitialAd> kInterstitial;
  static const Form<ads_sdk::RewardedAd> kRewarded;
  static const Form<ads_sdk::RewardedInterstitialAd> kRewardedInterstitial;
  static const Form<ads_sdk::AppOpenAd> kAppOpen;
  template <class Ad>
  void RequestAndLoad(const Form<Ad>& form, int index);
  template <class Ad>
  void OnLoaded(const Form<Ad>& form, int index, std::shared_ptr<Ad> ad, const std::optional<ads_sdk::AdError>& error);
  template <class Ad>
  void RegisterHandlers(const Form<Ad>& form, const std::shared_ptr<Ad>& ad, int index);
  template <class Ad>
  void Show(const Form<Ad>& form, int index, Action reward, Action failed);
  template <class Ad>
  void Destroy(const Form<Ad>& form, int index);
  template <class Ad>
  bool DropUnshowable(const Form<Ad>& form, int index);
  template <class Ad>
  bool Ready(const Form<Ad>& form, int index);
  template <class Handle>
  void CountEvents(Handle& ad);
  // A failed load is asked again after a growing gap (2, 4, 8 ... 64 s; a fill starts over),
  // by a timed routine rather than from the failure, and never while a load is in flight.
  template <class Ad>
  void RetryLater(const Form<Ad>& form, int index);
  template <class Ad>
  engine::Routine RetryLoad(const Form<Ad>& form, int index, double gap);
  // A rewarded ad closed before its reward came is kept (not destroyed) until the reward has
  // come or the wait is over, so a reward reported after the close is still paid.
  engine::Routine ReleaseAfterLateReward(std::shared_ptr<ads_sdk::FullScreenAd> ad, std::shared_ptr<Action> due);
  std::shared_ptr<Action> TakeRewardDue(const std::weak_ptr<ads_sdk::FullScreenAd>& ad);
  void ReleaseClosed(const std::shared_ptr<ads_sdk::FullScreenAd>& ad);
  // A full-screen ad of any format is on screen now (from its show until its closed or failed event).
  bool FullScreenAdOnScreen() const;
  void RequestWhatConsentHeldBack();
  void OnAppStateChanged(ads_sdk::AppState state);
  // Starts the SDK once a session; a later call only sends what consent held back.
  void InitializeOnce();

  void OnBannerAdLoaded(int index);
  void OnBannerAdLoadFailed(int index, const ads_sdk::AdError& error);
  ads_sdk::AdSize SizeOf(BannerAdSize size) const;
  void ExtraErrorLines(const ads_sdk::AdError& error) const;
  // No load goes to the network while consent does not allow ad requests.
  bool ConsentRefuses(const char* what);
  // A held ad handed to the SDK to show cannot be shown again until its closed or failed event,
  // yet it is on screen, not stale: it is left to those events (and its reward) rather than
  // destroyed as an ad that can no longer be shown.
  void PutOnScreen(const std::shared_ptr<ads_sdk::FullScreenAd>& ad);
  void TakeOffScreen(const std::weak_ptr<ads_sdk::FullScreenAd>& ad);
  bool OnScreen(const std::shared_ptr<ads_sdk::FullScreenAd>& ad) const;

  void PrintStatus(const std::string& _string, bool errorLog) const;

  // The rewarded shows as a scene binding calls them: it has no callbacks to hand over.
  void ShowRewardedAdBound(int index) { ShowRewardedAd(index, nullptr, nullptr); }
  void ShowRewardedInterstitalAdBound(int index) { ShowRewardedInterstitalAd(index, nullptr, nullptr); }
  // The timed routines, started by name as a binding would start them.
  void StartInitiliazeAdUnits() { StartCoroutine("InitiliazeAdUnits", InitiliazeAdUnits()); }
  void StartShowAppOpenAtStart() { StartCoroutine("ShowAppOpenAtStart", ShowAppOpenAtStart()); }

  int appStateToken_ = 0;
  std::vector<bool> heldBackBanners_;  // shows refused while consent was pending, still wanted
  bool heldBackAppOpen_ = false;
  bool backFromAdClick_ = false;      // the app went to the background for an ad's click
  bool awayAtOwnPage_ = false;        // ... or for a page the game opened (the policy, a review)
  std::optional<double> urlLeftFor_;  // when the address of the last such trip was opened
  bool initializeCalled_ = false;
  std::vector<std::weak_ptr<ads_sdk::FullScreenAd>> onScreen_;
  struct Retry {
    int failures = 0;  // loads failed since the last fill
    bool pending = false;
  };
  std::array<Retry, 5> retries_{};  // by ads_sdk::Format
  struct RewardDue {
    std::weak_ptr<ads_sdk::FullScreenAd> ad;
    std::shared_ptr<Action> reward;  // emptied once paid
  };
  std::vector<RewardDue> rewardsDue_;
  std::vector<std::shared_ptr<ads_sdk::FullScreenAd>> closedAwaitingReward_;
};

void RegisterAdmobManager(engine::reflect::Registry& registry);

}  // namespace game
