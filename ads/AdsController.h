// The one entry point through which the game asks for ads: banners by slot, interstitials,
// rewarded ads and rewarded interstitials, at once or behind the loading countdown. It holds
// the global ad switches and routes every request to the AdMob client.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"
#include "platform/engine/widgets.h"

namespace game {

class AdmobManager;

// A parameterless callback; an empty one is simply not called.
using Action = std::function<void()>;

// The ad networks a priority list can name; any other value stands for a network not present.
enum class AdNetwork : std::int32_t { AdMob = 0 };

// Settings and scene objects of the loading countdown.
struct _loadingAdStuff {
  bool ShowLoadingBar = false;
  bool ShowWhenLoaded = false;
  bool ShowBackground = true;
  bool PauseTimeScale = true;
  std::int32_t _CountdownTime = 3;
  engine::Ref<engine::GameObject> _Timer_Panel;
  engine::Ref<engine::GameObject> _BackGround;
  engine::Ref<engine::Text> _CountdownDisplay;
  engine::Ref<engine::GameObject> LoadingType_Integer;
  engine::Ref<engine::GameObject> LoadingType_Bar;
  engine::Ref<engine::Slider> Loading_Bar;
};

class AdsController : public engine::Component {
 public:
  static engine::Ref<AdsController> Instance;

  bool TestMode = true;
  bool DebugMode = false;
  engine::Ref<AdmobManager> _admobManager;
  bool isAdMobActive = false;
  bool isUnityAdsActive = false;
  bool isMaxActive = false;
  std::vector<AdNetwork> adPriority;
  _loadingAdStuff _LoadingAdStuff;
  bool _adsRemoved = false;

  ~AdsController() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // AdMob.
  void ShowBannerAd_Admob(int index);
  void HideBannerAd_Admob(int index);
  void HideAllBanners_Admob();
  void DestroyBannerAd_Admob(int index);
  void ShowInterstitialAd_Admob();
  void ShowInterstitialAd_Loading_Admob();
  void ShowRewardedAd_Admob(Action _reward);
  void ShowRewardedAd_Admob(Action _reward, Action _failed);
  void ShowRewardedAd_Loading_Admob(Action _reward);
  void ShowRewardedAd_Loading_Admob(Action _reward, Action _failed);
  void ShowRewardedInterstitialAd_Admob(Action _reward);
  void ShowRewardedInterstitialAd_Admob(Action _reward, Action _failed);
  void ShowRewardedInterstitial_Loading_Admob(Action _reward);
  void ShowRewardedInterstitial_Loading_Admob(Action _reward, Action _failed);

  // Every network, in the order of adPriority.
  void HideAllBanners_ALL();
  void ShowInterstitialAd_All();
  void ShowInterstitialAd_Loading_All();
  void ShowRewardedAd_All(Action reward, Action failed);
  void ShowRewardedAd_Loading_All(Action _reward, Action _failed);

  void RemoveAds();
  void scenechange();

  // MAX: not part of this build; every show or hide only says so.
  void ShowBannerAd_Max(int index);
  void HideBannerAd_Max(int index);
  void HideAllBanners_Max();
  void ShowInterstitialAd_Max();
  void ShowInterstitialAd_Loading_Max();
  void ShowRewardedAd_Max(Action _reward);
  void ShowRewardedAd_Max(Action _reward, Action _failed);
  void ShowRewardedAd_Loading_Max(Action _reward);
  void ShowRewardedAd_Loading_Max(Action _reward, Action _failed);
  void ShowDebugger_Max();

  // Unity Ads: not part of this build; these do nothing.
  void ShowBannerAd_UnityAds(int index);
  void HideBannerAd_UnityAds(int index);
  void DestroyBannerAd_UnityAds(int index);
  void ShowInterstitialAd_UnityAds();
  void ShowInterstitialAd_Loading_UnityAds();
  void ShowRewardedAd_UnityAds(Action _reward);
  void ShowRewardedAd_UnityAds(Action _reward, Action _failed);
  void ShowRewardedAd_Loading_UnityAds(Action _reward, Action _failed);

  // For the test panel and scene buttons.
  void Test_ShowReward_Admob();
  void Test_ShowRewardLoading_Admob();
  void Test_ShowRewardInter_Admob();
  void Test_ShowRewardInterLoading_Admob();
  void Test_ShowReward_Max();
  void Test_ShowRewardedAd_Loading_Max();
  void Test_ShowReward_UnityAds();
  void Test_ShowRewardedAd_Loading_UnityAds();
  void Test_ShowReward_All();
  void Test_ShowRewardedAd_Loading_All();

  // Loading display.
  void LoadingType();

 private:
  friend void RegisterAdsController(engine::reflect::Registry& registry);

  // Per-network layer with an explicit slot index.
  void ShowBanner_Admob(int index);
  void HideBanner_Admob(int index);
  void DestroyBanner_Admob(int index);
  void ShowInterstitial_Admob(int index);
  void ShowInterstitial_Loading_Admob(int index);
  void ShowRewardedAd_Admob(int index, Action _reward, Action _failed);
  void ShowRewarded_Loading_Admob(int index, Action _reward, Action _failed);
  void ShowRewardedInterstitialAd_Admob(int index, Action _reward, Action _failed);
  void ShowRewardedInterstitial_Loading_Admob(int index, Action _reward, Action _failed);

  void ShowBanner_Max(int index);
  void HideBanner_Max(int index);
  void DestroyBanner_Max(int index);
  void ShowInterstitialAd_Max(int index);
  void ShowInterstitialAd_Loading_Max(int index);
  void ShowRewardedAd_Max(int index, Action _reward, Action _failed);
  void ShowRewardedAd_Loading_Max(int index, Action _reward, Action _failed);

  void ShowBanner_UnityAds(int index);
  void HideBanner_UnityAds(int index);
  void DestroyBanner_UnityAds(int index);
  void ShowInterstitial_UnityAds(int index);
  void ShowInterstitial_Loading_UnityAds(int index);
  void ShowRewardedAd_UnityAds(int index, Action _reward, Action _failed);
  void ShowRewarded_Loading_UnityAds(int index, Action _reward, Action _failed);

  // Countdowns (timed routines on this object, waiting in real time).
  engine::Routine Countdown_Admob(int index);
  engine::Routine Countdown_Admob(int index, Action _reward, Action _failed);
  engine::Routine Countdown_Admob_RewardedInterstitial(int index, Action _reward, Action _failed);
  engine::Routine CountdownInterstitial_All();
  engine::Routine CountdownRewarded_All(Action _reward, Action _failed);
  engine::Routine UpdateLoadingBar();

  void Test_Reward();
  void Test_Reward_All();
  void Test_Reward_Max();
  void Test_Reward_UnityAds();

  void PrintStatus(const std::string& _string, bool errorLog);

  // Slot tests that read a missing or short slot list as not loaded.
  bool InterstitialLoaded(int index) const;
  bool RewardedLoaded(int index) const;
  bool RewardedInterstitialLoaded(int index) const;
  std::size_t BannerUnitCount() const;
  bool RewardedUnitsEmpty() const;
  bool RewardedInterstitialUnitsEmpty() const;

  // The start and end steps every countdown shares; BeginCountdown returns the time scale found.
  float BeginCountdown();
  void EndCountdownDisplay();
  struct CountdownScope;
  int runningCountdowns_ = 0;
  float firstFoundTimeScale_ = 1.0f;
  bool overlapped_ = false;
};

void RegisterAdsController(engine::reflect::Registry& registry);

}  // namespace game
