// The ads facade. This first cut carries the switches, the diagnostics and the networks that
// are not part of this build; routing to the AdMob client follows with the client.
#include "ads/AdsController.h"

#include "platform/engine/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/store.h"

namespace game {

namespace {
constexpr const char* kAdsRemovedKey = "AdsRemoved";
constexpr const char* kAdsRemovedLine = "Ads Removed Through RemoveAds Function";
constexpr const char* kMaxRemovedLine = "Max SDK is removed from project, Please Add";
}  // namespace

engine::Ref<AdsController> AdsController::Instance;

void AdsController::Awake() {
  if (!Instance) {
    Instance = engine::Ref<AdsController>(this);
    if (!gameObject().parent()) engine::GameObject::DontDestroyOnLoad(engine::Ref<engine::GameObject>(&gameObject()));
  } else {
    engine::GameObject::Destroy(engine::Ref<engine::GameObject>(&gameObject()));
  }
  if (engine::Prefs::HasKey(kAdsRemovedKey)) {
    _adsRemoved = engine::Prefs::GetInt(kAdsRemovedKey) == 1;
  } else {
    engine::Prefs::SetInt(kAdsRemovedKey, 0);
    _adsRemoved = false;
  }
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
}

void AdsController::Start() {
  if (_LoadingAdStuff._Timer_Panel) _LoadingAdStuff._Timer_Panel->SetActive(false);
}

void AdsController::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

// ---- AdMob ---------------------------------------------------------------------------------

void AdsController::ShowBannerAd_Admob(int index) {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  ShowBanner_Admob(index);
}
void AdsController::HideBannerAd_Admob(int index) { HideBanner_Admob(index); }
void AdsController::HideAllBanners_Admob() {
  for (std::size_t i = 0; i < BannerUnitCount(); ++i) HideBanner_Admob(static_cast<int>(i));
}
void AdsController::DestroyBannerAd_Admob(int index) { DestroyBanner_Admob(index); }
void AdsController::ShowInterstitialAd_Admob() {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  ShowInterstitial_Admob(0);
}
void AdsController::ShowInterstitialAd_Loading_Admob() {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  ShowInterstitial_Loading_Admob(0);
}
void AdsController::ShowRewardedAd_Admob(Action _reward) { ShowRewardedAd_Admob(0, std::move(_reward), nullptr); }
void AdsController::ShowRewardedAd_Admob(Action _reward, Action _failed) {
  ShowRewardedAd_Admob(0, std::move(_reward), std::move(_failed));
}
void AdsController::ShowRewardedAd_Loading_Admob(Action _reward) {
  ShowRewarded_Loading_Admob(0, std::move(_reward), nullptr);
}
void AdsController::ShowRewardedAd_Loading_Admob(Action _reward, Action _failed) {
  ShowRewarded_Loading_Admob(0, std::move(_reward), std::move(_failed));
}
void AdsController::ShowRewardedInterstitialAd_Admob(Action _reward) {
  ShowRewardedInterstitialAd_Admob(0, std::move(_reward), nullptr);
}
void AdsController::ShowRewardedInterstitialAd_Admob(Action _reward, Action _failed) {
  ShowRewardedInterstitialAd_Admob(0, std::move(_reward), std::move(_failed));
}
void AdsController::ShowRewardedInterstitial_Loading_Admob(Action _reward) {
  ShowRewardedInterstitial_Loading_Admob(0, std::move(_reward), nullptr);
}
void AdsController::ShowRewardedInterstitial_Loading_Admob(Action _reward, Action _failed) {
  ShowRewardedInterstitial_Loading_Admob(0, std::move(_reward), std::move(_failed));
}

// ---- every network -------------------------------------------------------------------------

void AdsController::HideAllBanners_ALL() { HideAllBanners_Admob(); }
void AdsController::ShowInterstitialAd_All() {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
}
void AdsController::ShowInterstitialAd_Loading_All() {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
}
void AdsController::ShowRewardedAd_All(Action /*reward*/, Action /*failed*/) {}
void AdsController::ShowRewardedAd_Loading_All(Action /*_reward*/, Action /*_failed*/) {}

void AdsController::RemoveAds() {
  engine::Prefs::SetInt(kAdsRemovedKey, 1);
  _adsRemoved = true;
  HideAllBanners_ALL();
}
void AdsController::scenechange() { engine::SceneManager::LoadScene(1); }

// ---- MAX -----------------------------------------------------------------------------------

void AdsController::ShowBannerAd_Max(int index) {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  ShowBanner_Max(index);
}
void AdsController::HideBannerAd_Max(int index) { HideBanner_Max(index); }
void AdsController::HideAllBanners_Max() { PrintStatus(kMaxRemovedLine, false); }
void AdsController::ShowInterstitialAd_Max() {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  ShowInterstitialAd_Max(0);
}
void AdsController::ShowInterstitialAd_Loading_Max() {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  ShowInterstitialAd_Loading_Max(0);
}
void AdsController::ShowRewardedAd_Max(Action _reward) { ShowRewardedAd_Max(0, std::move(_reward), nullptr); }
void AdsController::ShowRewardedAd_Max(Action _reward, Action _failed) {
  ShowRewardedAd_Max(0, std::move(_reward), std::move(_failed));
}
void AdsController::ShowRewardedAd_Loading_Max(Action _reward) {
  ShowRewardedAd_Loading_Max(0, std::move(_reward), nullptr);
}
void AdsController::ShowRewardedAd_Loading_Max(Action _reward, Action _failed) {
  ShowRewardedAd_Loading_Max(0, std::move(_reward), std::move(_failed));
}
void AdsController::ShowDebugger_Max() {}

void AdsController::ShowBanner_Max(int) { PrintStatus(kMaxRemovedLine, false); }
void AdsController::HideBanner_Max(int) { PrintStatus(kMaxRemovedLine, false); }
void AdsController::DestroyBanner_Max(int) { PrintStatus(kMaxRemovedLine, false); }
void AdsController::ShowInterstitialAd_Max(int) { PrintStatus(kMaxRemovedLine, false); }
void AdsController::ShowInterstitialAd_Loading_Max(int) { PrintStatus(kMaxRemovedLine, false); }
void AdsController::ShowRewardedAd_Max(int, Action, Action) { PrintStatus(kMaxRemovedLine, false); }
void AdsController::ShowRewardedAd_Loading_Max(int, Action, Action) { PrintStatus(kMaxRemovedLine, false); }

// ---- Unity Ads -----------------------------------------------------------------------------

void AdsController::ShowBannerAd_UnityAds(int index) {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  ShowBanner_UnityAds(index);
}
void AdsController::HideBannerAd_UnityAds(int index) { HideBanner_UnityAds(index); }
void AdsController::DestroyBannerAd_UnityAds(int index) { DestroyBanner_UnityAds(index); }
void AdsController::ShowInterstitialAd_UnityAds() {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  ShowInterstitial_UnityAds(0);
}
void AdsController::ShowInterstitialAd_Loading_UnityAds() {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  ShowInterstitial_Loading_UnityAds(0);
}
void AdsController::ShowRewardedAd_UnityAds(Action _reward) { ShowRewardedAd_UnityAds(0, std::move(_reward), nullptr); }
void AdsController::ShowRewardedAd_UnityAds(Action _reward, Action _failed) {
  ShowRewardedAd_UnityAds(0, std::move(_reward), std::move(_failed));
}
void AdsController::ShowRewardedAd_Loading_UnityAds(Action _reward, Action _failed) {
  ShowRewarded_Loading_UnityAds(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowBanner_UnityAds(int) {}
void AdsController::HideBanner_UnityAds(int) {}
void AdsController::DestroyBanner_UnityAds(int) {}
void AdsController::ShowInterstitial_UnityAds(int) {}
void AdsController::ShowInterstitial_Loading_UnityAds(int) {}
void AdsController::ShowRewardedAd_UnityAds(int, Action, Action) {}
void AdsController::ShowRewarded_Loading_UnityAds(int, Action, Action) {}

// ---- test operations -----------------------------------------------------------------------

void AdsController::Test_ShowReward_Admob() { ShowRewardedAd_Admob(0, [this] { Test_Reward(); }, nullptr); }
void AdsController::Test_ShowRewardLoading_Admob() { ShowRewardedAd_Loading_Admob([this] { Test_Reward(); }); }
void AdsController::Test_ShowRewardInter_Admob() {
  ShowRewardedInterstitialAd_Admob(0, [this] { Test_Reward(); }, nullptr);
}
void AdsController::Test_ShowRewardInterLoading_Admob() {
  ShowRewardedInterstitial_Loading_Admob([this] { Test_Reward(); });
}
void AdsController::Test_ShowReward_Max() { PrintStatus(kMaxRemovedLine, false); }
void AdsController::Test_ShowRewardedAd_Loading_Max() { PrintStatus(kMaxRemovedLine, false); }
void AdsController::Test_ShowReward_UnityAds() {}
void AdsController::Test_ShowRewardedAd_Loading_UnityAds() {}
void AdsController::Test_ShowReward_All() { ShowRewardedAd_All([this] { Test_Reward_All(); }, nullptr); }
void AdsController::Test_ShowRewardedAd_Loading_All() {
  StartCoroutine("CountdownRewarded_All", CountdownRewarded_All([this] { Test_Reward_All(); }, nullptr));
}

void AdsController::Test_Reward() { PrintStatus("Reward Given", false); }
void AdsController::Test_Reward_All() { PrintStatus("Reward Given All", false); }
void AdsController::Test_Reward_Max() { PrintStatus("Reward Given Max", false); }
void AdsController::Test_Reward_UnityAds() { PrintStatus("Reward Given UnityAds", false); }

void AdsController::PrintStatus(const std::string& _string, bool /*errorLog*/) {
  if (Instance && Instance->DebugMode) engine::Log::Info(_string);
}

// ---- AdMob layer (routing to the client arrives with the client) ---------------------------

void AdsController::ShowBanner_Admob(int) {}
void AdsController::HideBanner_Admob(int) {}
void AdsController::DestroyBanner_Admob(int) {}
void AdsController::ShowInterstitial_Admob(int) {}
void AdsController::ShowInterstitial_Loading_Admob(int) {}
void AdsController::ShowRewardedAd_Admob(int, Action, Action) {}
void AdsController::ShowRewarded_Loading_Admob(int, Action, Action) {}
void AdsController::ShowRewardedInterstitialAd_Admob(int, Action, Action) {}
void AdsController::ShowRewardedInterstitial_Loading_Admob(int, Action, Action) {}

bool AdsController::InterstitialLoaded(int) const { return false; }
bool AdsController::RewardedLoaded(int) const { return false; }
bool AdsController::RewardedInterstitialLoaded(int) const { return false; }
std::size_t AdsController::BannerUnitCount() const { return 0; }
bool AdsController::RewardedUnitsEmpty() const { return true; }
bool AdsController::RewardedInterstitialUnitsEmpty() const { return true; }

void AdsController::LoadingType() {}
engine::Routine AdsController::Countdown_Admob(int) { co_return; }
engine::Routine AdsController::Countdown_Admob(int, Action, Action) { co_return; }
engine::Routine AdsController::Countdown_Admob_RewardedInterstitial(int, Action, Action) { co_return; }
engine::Routine AdsController::CountdownInterstitial_All() { co_return; }
engine::Routine AdsController::CountdownRewarded_All(Action, Action) { co_return; }
engine::Routine AdsController::UpdateLoadingBar() { co_return; }
void AdsController::BeginCountdownTimeScale() {}
void AdsController::EndCountdownTimeScale(bool, float) {}

// ---- registration --------------------------------------------------------------------------

void RegisterAdsController(engine::reflect::Registry& r) {
  r.Enum<AdNetwork>("AdNetwork", {{"AdMob", 0}});
  r.Record<_loadingAdStuff>("_loadingAdStuff")
      .Field("ShowLoadingBar", &_loadingAdStuff::ShowLoadingBar)
      .Field("ShowWhenLoaded", &_loadingAdStuff::ShowWhenLoaded)
      .Field("ShowBackground", &_loadingAdStuff::ShowBackground)
      .Field("PauseTimeScale", &_loadingAdStuff::PauseTimeScale)
      .Field("_CountdownTime", &_loadingAdStuff::_CountdownTime)
      .Field("_Timer_Panel", &_loadingAdStuff::_Timer_Panel)
      .Field("_BackGround", &_loadingAdStuff::_BackGround)
      .Field("_CountdownDisplay", &_loadingAdStuff::_CountdownDisplay)
      .Field("LoadingType_Integer", &_loadingAdStuff::LoadingType_Integer)
      .Field("LoadingType_Bar", &_loadingAdStuff::LoadingType_Bar)
      .Field("Loading_Bar", &_loadingAdStuff::Loading_Bar);
  r.Component<AdsController>("AdsController")
      .StaticField("Instance", &AdsController::Instance)
      .Field("TestMode", &AdsController::TestMode)
      .Field("DebugMode", &AdsController::DebugMode)
      .Field("isAdMobActive", &AdsController::isAdMobActive)
      .Field("isUnityAdsActive", &AdsController::isUnityAdsActive)
      .Field("isMaxActive", &AdsController::isMaxActive)
      .Field("adPriority", &AdsController::adPriority)
      .Field("_LoadingAdStuff", &AdsController::_LoadingAdStuff)
      .Field("_adsRemoved", &AdsController::_adsRemoved)
      .Method("ShowBannerAd_Admob", &AdsController::ShowBannerAd_Admob)
      .Method("HideBannerAd_Admob", &AdsController::HideBannerAd_Admob)
      .Method("HideAllBanners_Admob", &AdsController::HideAllBanners_Admob)
      .Method("DestroyBannerAd_Admob", &AdsController::DestroyBannerAd_Admob)
      .Method("ShowInterstitialAd_Admob", &AdsController::ShowInterstitialAd_Admob)
      .Method("ShowInterstitialAd_Loading_Admob", &AdsController::ShowInterstitialAd_Loading_Admob)
      .Method("HideAllBanners_ALL", &AdsController::HideAllBanners_ALL)
      .Method("ShowInterstitialAd_All", &AdsController::ShowInterstitialAd_All)
      .Method("ShowInterstitialAd_Loading_All", &AdsController::ShowInterstitialAd_Loading_All)
      .Method("RemoveAds", &AdsController::RemoveAds)
      .Method("scenechange", &AdsController::scenechange)
      .Method("ShowBannerAd_Max", &AdsController::ShowBannerAd_Max)
      .Method("HideBannerAd_Max", &AdsController::HideBannerAd_Max)
      .Method("HideAllBanners_Max", &AdsController::HideAllBanners_Max)
      .Method("ShowInterstitialAd_Max", static_cast<void (AdsController::*)()>(&AdsController::ShowInterstitialAd_Max))
      .Method("ShowInterstitialAd_Loading_Max",
              static_cast<void (AdsController::*)()>(&AdsController::ShowInterstitialAd_Loading_Max))
      .Method("ShowDebugger_Max", &AdsController::ShowDebugger_Max)
      .Method("ShowBannerAd_UnityAds", &AdsController::ShowBannerAd_UnityAds)
      .Method("HideBannerAd_UnityAds", &AdsController::HideBannerAd_UnityAds)
      .Method("DestroyBannerAd_UnityAds", &AdsController::DestroyBannerAd_UnityAds)
      .Method("ShowInterstitialAd_UnityAds", &AdsController::ShowInterstitialAd_UnityAds)
      .Method("ShowInterstitialAd_Loading_UnityAds", &AdsController::ShowInterstitialAd_Loading_UnityAds)
      .Method("Test_ShowReward_Admob", &AdsController::Test_ShowReward_Admob)
      .Method("Test_ShowRewardLoading_Admob", &AdsController::Test_ShowRewardLoading_Admob)
      .Method("Test_ShowRewardInter_Admob", &AdsController::Test_ShowRewardInter_Admob)
      .Method("Test_ShowRewardInterLoading_Admob", &AdsController::Test_ShowRewardInterLoading_Admob)
      .Method("Test_ShowReward_Max", &AdsController::Test_ShowReward_Max)
      .Method("Test_ShowRewardedAd_Loading_Max", &AdsController::Test_ShowRewardedAd_Loading_Max)
      .Method("Test_ShowReward_UnityAds", &AdsController::Test_ShowReward_UnityAds)
      .Method("Test_ShowRewardedAd_Loading_UnityAds", &AdsController::Test_ShowRewardedAd_Loading_UnityAds)
      .Method("Test_ShowReward_All", &AdsController::Test_ShowReward_All)
      .Method("Test_ShowRewardedAd_Loading_All", &AdsController::Test_ShowRewardedAd_Loading_All)
      .Method("LoadingType", &AdsController::LoadingType);
}

}  // namespace game
