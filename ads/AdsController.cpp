// The ads facade: the ads-removed switch, the rewarded fallbacks, the walk over adPriority,
// the loading countdowns and the networks that are not part of this build.
#include "ads/AdsController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include <fmt/format.h>

#include "ads/AdmobManager.h"
#include "ads/stored_keys.h"
#include "platform/engine/errors.h"
#include "platform/engine/time.h"

#include "platform/engine/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/store.h"
#include "platform/engine/world.h"

namespace game {

namespace {
// These texts only ever go to PrintStatus, so they appear in the log only while the current
// Instance has DebugMode on.
constexpr const char* kAdsRemovedLine = "Ads Removed Through RemoveAds Function";
constexpr const char* kMaxRemovedLine = "Max SDK is removed from project, Please Add";
constexpr const char* kNoNetworkLine = "No Ad Network is available";
}  // namespace

// Set by the first controller to wake and cleared only by that same controller in OnDestroy.
// PrintStatus reads it too, so log lines depend on it being set.
engine::Ref<AdsController> AdsController::Instance;

// Settles which controller is the Instance, then hands the test switch to the AdMob manager and
// reads the stored ads-removed choice. The manager is used without a check, so _admobManager must
// be assigned before this step.
void AdsController::Awake() {
  if (!Instance) {
    Instance = engine::Ref<AdsController>(this);
    // Only an object without a parent is marked to survive scene loads. A parented controller
    // lives and dies with the object above it.
    if (!gameObject().parent()) engine::GameObject::DontDestroyOnLoad(engine::Ref<engine::GameObject>(&gameObject()));
  } else {
    engine::GameObject::Destroy(engine::Ref<engine::GameObject>(&gameObject()));
  }
  // Overwrites whatever _TestMode the manager was given, including its default of true, so this
  // controller's TestMode is the one that counts.
  _admobManager->_TestMode = TestMode;
  if (engine::Prefs::HasKey(keys::AdsRemoved)) {
    // Only a stored 1 means removed; 0 or another number leaves ads on. RemoveAds writes the 1
    // under this same key.
    _adsRemoved = engine::Prefs::GetInt(keys::AdsRemoved) == 1;
  } else {
    // On a first run the key is written as 0, so later starts take the branch above and read it
    // back.
    engine::Prefs::SetInt(keys::AdsRemoved, 0);
    _adsRemoved = false;
  }
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
}

// The countdowns' frames keep count on this controller: end them while it is still whole.
AdsController::~AdsController() { StopAllCoroutines(); }

void AdsController::Start() {
  // Hides the panel in case the scene was saved with it visible. BeginCountdown turns it on again
  // when a countdown starts.
  if (_LoadingAdStuff._Timer_Panel) _LoadingAdStuff._Timer_Panel->SetActive(false);
}

void AdsController::OnDestroy() {
  // A second controller destroyed by Awake also comes through here. The comparison keeps it from
  // clearing the Instance that belongs to the first one.
  if (Instance.get() == this) Instance.reset();
}

// ---- AdMob ---------------------------------------------------------------------------------

void AdsController::ShowBannerAd_Admob(int index) {
  // Banner and interstitial entry points check the ads-removed switch before anything else. The
  // rewarded ones do not, so a player who removed ads can still choose to watch one for a reward.
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  ShowBanner_Admob(index);
}
// Hiding and destroying skip the ads-removed check on purpose of order: RemoveAds sets the flag
// first and hides afterwards, so a check here would leave the banners up.
void AdsController::HideBannerAd_Admob(int index) { HideBanner_Admob(index); }
void AdsController::HideAllBanners_Admob() {
  // Walks the configured banner units, not the loaded views, so the manager is also asked to hide
  // slots that may hold no banner yet.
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
// The forms without an index use slot 0. A null _failed is allowed, which is why the layer below
// tests it before calling.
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

void AdsController::HideAllBanners_ALL() {
  // The only use of the manager here that tolerates its absence. It lets RemoveAds finish even
  // when no AdMob manager is assigned.
  if (_admobManager) HideAllBanners_Admob();
}
// Shows the first interstitial already held, in adPriority order. Nothing is loaded here: with a
// list of {7, AdMob}, entry 7 logs a line and is skipped, then AdMob is shown if slot 0 is filled.
void AdsController::ShowInterstitialAd_All() {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  auto priority = adPriority;  // a show may run code that changes the list
  for (AdNetwork network : priority) {
    if (network != AdNetwork::AdMob) {
      PrintStatus(kNoNetworkLine, false);
      continue;
    }
    if (InterstitialLoaded(0)) {
      ShowInterstitialAd_Admob();
      return;
    }
  }
}
// The ads-removed check comes before the countdown so the panel never appears for nothing.
// ShowInterstitialAd_All checks again at the end, which covers ads being removed while the
// countdown ran.
void AdsController::ShowInterstitialAd_Loading_All() {
  if (_adsRemoved) return PrintStatus(kAdsRemovedLine, false);
  StartCoroutine("CountdownInterstitial_All", CountdownInterstitial_All());
}
void AdsController::ShowRewardedAd_All(Action reward, Action failed) {
  // Works on a copy for the same reason as the interstitial walk: the show may run code that edits
  // adPriority and would invalidate the loop.
  auto priority = adPriority;
  for (AdNetwork network : priority) {
    if (network != AdNetwork::AdMob) {
      PrintStatus(kNoNetworkLine, false);
      continue;
    }
    // Within one network the rewarded ad goes first and the rewarded interstitial is second
    // choice. Returning at once ensures that a single call shows at most one ad.
    if (RewardedLoaded(0)) return ShowRewardedAd_Admob(0, reward, failed);
    if (RewardedInterstitialLoaded(0)) return ShowRewardedInterstitialAd_Admob(0, reward, failed);
  }
}
void AdsController::ShowRewardedAd_Loading_All(Action _reward, Action _failed) {
  StartCoroutine("CountdownRewarded_All", CountdownRewarded_All(std::move(_reward), std::move(_failed)));
}

// The choice is stored before anything visible changes, so it is kept for the next start even if
// hiding a banner fails. The flag then blocks new banners and interstitials before the ones on
// screen are hidden. Banners are hidden, not destroyed.
void AdsController::RemoveAds() {
  engine::Prefs::SetInt(keys::AdsRemoved, 1);
  _adsRemoved = true;
  HideAllBanners_ALL();
}
void AdsController::scenechange() { engine::SceneManager::LoadScene(1); }

// ---- MAX -----------------------------------------------------------------------------------

void AdsController::ShowBannerAd_Max(int index) {
  // With ads removed the log names that reason; otherwise the layer below logs that the SDK is
  // absent. Either way nothing is shown.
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

// The MAX layer keeps the same operations as the AdMob one, but each only logs. Callbacks passed
// in are dropped without being called.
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

// The Unity Ads layer has empty bodies, so unlike the MAX one it leaves no log line. Only the
// ads-removed check in the public forms above can print anything.
void AdsController::ShowBanner_UnityAds(int) {}
void AdsController::HideBanner_UnityAds(int) {}
void AdsController::DestroyBanner_UnityAds(int) {}
void AdsController::ShowInterstitial_UnityAds(int) {}
void AdsController::ShowInterstitial_Loading_UnityAds(int) {}
void AdsController::ShowRewardedAd_UnityAds(int, Action, Action) {}
void AdsController::ShowRewarded_Loading_UnityAds(int, Action, Action) {}

// ---- test operations -----------------------------------------------------------------------

namespace {
// A test reward that finds its controller gone does nothing.
Action TestReward(AdsController* controller, void (AdsController::*reward)()) {
  // The reward can run long after the show call returned, so the callback captures a Ref that can
  // be tested, not the raw pointer, which could dangle by then.
  engine::Ref<AdsController> self(controller);
  return [self, reward] {
    if (self) (self.get()->*reward)();
  };
}
}  // namespace

// The Test_ShowReward operations take no arguments, so they can be registered by name, and supply
// a reward that only writes a log line. Their _failed is null throughout.
void AdsController::Test_ShowReward_Admob() {
  ShowRewardedAd_Admob(0, TestReward(this, &AdsController::Test_Reward), nullptr);
}
void AdsController::Test_ShowRewardLoading_Admob() {
  ShowRewardedAd_Loading_Admob(TestReward(this, &AdsController::Test_Reward));
}
void AdsController::Test_ShowRewardInter_Admob() {
  ShowRewardedInterstitialAd_Admob(0, TestReward(this, &AdsController::Test_Reward), nullptr);
}
void AdsController::Test_ShowRewardInterLoading_Admob() {
  ShowRewardedInterstitial_Loading_Admob(TestReward(this, &AdsController::Test_Reward));
}
void AdsController::Test_ShowReward_Max() { PrintStatus(kMaxRemovedLine, false); }
void AdsController::Test_ShowRewardedAd_Loading_Max() { PrintStatus(kMaxRemovedLine, false); }
void AdsController::Test_ShowReward_UnityAds() {}
void AdsController::Test_ShowRewardedAd_Loading_UnityAds() {}
void AdsController::Test_ShowReward_All() {
  ShowRewardedAd_All(TestReward(this, &AdsController::Test_Reward_All), nullptr);
}
void AdsController::Test_ShowRewardedAd_Loading_All() {
  // Starts the same routine under the same name as ShowRewardedAd_Loading_All, so it exercises the
  // real countdown and the real priority walk.
  StartCoroutine("CountdownRewarded_All",
                 CountdownRewarded_All(TestReward(this, &AdsController::Test_Reward_All), nullptr));
}

void AdsController::Test_Reward() { PrintStatus("Reward Given", false); }
void AdsController::Test_Reward_All() { PrintStatus("Reward Given All", false); }
void AdsController::Test_Reward_Max() { PrintStatus("Reward Given Max", false); }
void AdsController::Test_Reward_UnityAds() { PrintStatus("Reward Given UnityAds", false); }

// Looks at the Instance's DebugMode, not that of the object calling it, and prints nothing before
// an Instance exists or after it is gone. Every line goes out at Info level whatever the second
// argument says.
void AdsController::PrintStatus(const std::string& _string, bool /*errorLog*/) {
  if (Instance && Instance->DebugMode) engine::Log::Info(_string);
}

// ---- AdMob layer -------------------------------------------------------------------------------

void AdsController::ShowBanner_Admob(int index) { _admobManager->Show_BannerAd(index); }
void AdsController::HideBanner_Admob(int index) { _admobManager->Hide_BannerAd(index); }
void AdsController::DestroyBanner_Admob(int index) { _admobManager->Destroy_BannerAd(index); }
void AdsController::ShowInterstitial_Admob(int index) { _admobManager->ShowInterstitialAd(index); }
void AdsController::ShowInterstitial_Loading_Admob(int index) {
  StartCoroutine("Countdown_Admob", Countdown_Admob(index));
}

// Shows the rewarded ad in the slot, or else the rewarded interstitial with the same index. The
// callbacks are moved only on a branch that returns, so _failed is still intact when the last
// lines use it.
void AdsController::ShowRewardedAd_Admob(int index, Action _reward, Action _failed) {
  if (RewardedUnitsEmpty()) return PrintStatus("_RewardedAdUnit is Null", false);
  if (RewardedLoaded(index)) return _admobManager->ShowRewardedAd(index, std::move(_reward), std::move(_failed));
  if (!RewardedInterstitialUnitsEmpty() && RewardedInterstitialLoaded(index)) {
    _admobManager->RequestAndLoadRewardedAd(index);  // refill the kind that was missing
    return _admobManager->ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
  }
  // Reached only when neither kind is held. The caller is told at once and does not wait for the
  // load started next, which serves a later attempt.
  if (_failed) _failed();
  _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
}

void AdsController::ShowRewarded_Loading_Admob(int index, Action _reward, Action _failed) {
  // Checked before the routine starts, so the loading panel does not open and time is not paused
  // when there is no unit to load.
  if (RewardedUnitsEmpty()) return PrintStatus("_RewardedAdUnit is Null", false);
  StartCoroutine("Countdown_Admob", Countdown_Admob(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedInterstitialAd_Admob(int index, Action _reward, Action _failed) {
  if (RewardedInterstitialLoaded(index))
    return _admobManager->ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
  // No rewarded interstitial but a rewarded ad held: show that one, as the rewarded decision
  // falls back the other way, so a skip offer enabled by either form is never a dead tap.
  if (!RewardedUnitsEmpty() && RewardedLoaded(index)) {
    // Asked for before the show, so the empty slot can fill while the player watches the
    // substitute ad.
    _admobManager->RequestAndLoadRewarded_InterstitalAd(index);  // refill the kind that was missing
    return _admobManager->ShowRewardedAd(index, std::move(_reward), std::move(_failed));
  }
  // No ad of either form could be shown: report failure now, then start a load for the next
  // attempt.
  if (_failed) _failed();
  _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(int index, Action _reward, Action _failed) {
  if (RewardedInterstitialUnitsEmpty()) return PrintStatus("_RewardedInterstitalAdUnit is Null", false);
  StartCoroutine("Countdown_Admob_RewardedInterstitial",
                 Countdown_Admob_RewardedInterstitial(index, std::move(_reward), std::move(_failed)));
}

// A slot list that does not exist yet, or is shorter than the slot asked for, reads as not loaded.
namespace {
template <class T>
bool Filled(const std::vector<std::shared_ptr<T>>& slots, int index) {
  // The sign is tested before the cast, since a negative int would turn into a huge unsigned
  // index. True means only that a handle is held, not that the ad can still be shown; the
  // manager's Ready checks answer that.
  return index >= 0 && static_cast<std::size_t>(index) < slots.size() && slots[static_cast<std::size_t>(index)];
}
}  // namespace

bool AdsController::InterstitialLoaded(int index) const { return Filled(_admobManager->_interstitialAd, index); }
bool AdsController::RewardedLoaded(int index) const { return Filled(_admobManager->_rewardedAd, index); }
bool AdsController::RewardedInterstitialLoaded(int index) const {
  return Filled(_admobManager->_rewardedInterstitialAd, index);
}
std::size_t AdsController::BannerUnitCount() const { return _admobManager->_BannerAdUnit.size(); }
bool AdsController::RewardedUnitsEmpty() const { return _admobManager->_RewardedAdUnit.empty(); }
bool AdsController::RewardedInterstitialUnitsEmpty() const { return _admobManager->_RewardedInterstitalAdUnit.empty(); }

// ---- loading countdowns ----------------------------------------------------------------------------

void AdsController::LoadingType() {
  // Picks the number or the bar and hides the other. The bar needs its own routine because the
  // countdowns only write the number, once per tick.
  if (_LoadingAdStuff.ShowLoadingBar) {
    _LoadingAdStuff.LoadingType_Integer->SetActive(false);
    _LoadingAdStuff.LoadingType_Bar->SetActive(true);
    StartCoroutine("UpdateLoadingBar", UpdateLoadingBar());
  } else {
    _LoadingAdStuff.LoadingType_Integer->SetActive(true);
    _LoadingAdStuff.LoadingType_Bar->SetActive(false);
  }
}

// Fills the bar by its own clock over the full _CountdownTime. It does not follow the countdown's
// remaining time, so an early end of the countdown does not make the bar jump.
engine::Routine AdsController::UpdateLoadingBar() {
  float elapsed = 0;
  // Read once, so a change to _CountdownTime during the fill has no effect on this bar.
  const float total = static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (true) {
    // Tested before the division below: with a _CountdownTime of 0 the bar is set full and the
    // routine ends, so elapsed / total is never a division by zero.
    if (!(elapsed < total)) {
      _LoadingAdStuff.Loading_Bar->SetValue(1.0f);
      co_return;
    }
    // Unscaled time is needed because the countdown may have set the time scale to 0, and scaled
    // frame time would then keep the bar at its start.
    elapsed += engine::Time::unscaledDeltaTime();
    // The last frame usually overshoots: with a total of 3 and 3.02 elapsed the ratio is above 1,
    // and the clamp holds it at 1.
    _LoadingAdStuff.Loading_Bar->SetValue(std::clamp(elapsed / total, 0.0f, 1.0f));
    co_await engine::NextFrame{};
  }
}

namespace {
// Rounds to the nearest whole number, halves away from zero, so 2.5 reads "3".
std::string Whole(float seconds) { return fmt::format("{}", static_cast<long long>(std::lround(seconds))); }
}  // namespace

// Countdowns that overlap share one time scale: the last to end puts back what the first found.
struct AdsController::CountdownScope {
  AdsController& owner;
  float found;      // the time scale this countdown found at its start
  bool perNetwork;  // the per-network forms give back what they found; the "All" forms set 1
  // True while this countdown is still in runningCountdowns_. It makes Close harmless to repeat,
  // so End followed by the destructor takes one off the count, not two.
  bool open = true;
  CountdownScope(AdsController& c, float found, bool perNetwork) : owner(c), found(found), perNetwork(perNetwork) {
    // The first countdown records the scale the game really had. A later one finds the scale
    // already changed by the first, so its own found value says nothing about the game and only
    // marks the overlap.
    if (owner.runningCountdowns_ == 0) {
      owner.firstFoundTimeScale_ = found;
      owner.overlapped_ = false;
    } else {
      owner.overlapped_ = true;
    }
    owner.runningCountdowns_++;
  }
  void End() { perNetwork ? EndPerNetwork() : EndAll(); }
  // The per-network end: time scale 1 unless the scale found at the start was 0.
  void EndPerNetwork() {
    Close();
    float remembered = found;
    // Example with pausing on and the game at 1: A finds 1 and sets 0, then B finds 0. A ends with
    // B still counted, so time stays stopped. B ends last and uses A's 1, so time runs again.
    // Going by B's own 0 would leave the game paused for good.
    if (owner.overlapped_) {
      if (owner.runningCountdowns_ > 0) return;  // another countdown still holds the pause
      owner.overlapped_ = false;
      remembered = owner.firstFoundTimeScale_;
    }
    // A game already paused before the countdown is not started by it. Any other remembered scale
    // ends as 1, so a found 0.5 is not put back as 0.5.
    if (remembered != 0) engine::Time::SetTimeScale(1);
  }
  // Sets the scale to 1 at once, whatever was found and even while another countdown is running.
  // The overlap mark is kept until the count reaches 0, so a per-network countdown ending later
  // still uses the first scale.
  void EndAll() {
    Close();
    if (owner.runningCountdowns_ == 0) owner.overlapped_ = false;
    engine::Time::SetTimeScale(1);
  }
  void Close() {
    if (open) owner.runningCountdowns_--, open = false;
  }
  // A step that fails (its error is logged) must not leave the game stopped behind the panel for
  // good: take the panel down and let time run as the end step would, without the show. A
  // countdown stopped with its controller just ends.
  ~CountdownScope() {
    // An exception in flight tells a failed step from a routine that was stopped. Once End has
    // run, open is false, so a failure in the show that follows does not come through here.
    if (open && std::uncaught_exceptions() > 0) {
      // The recovery steps can fail too, and an exception leaving a destructor would end the
      // program, so they run through the world's Guard.
      owner.gameObject().world().Guard(&owner, "Countdown", [this] {
        if (auto& panel = owner._LoadingAdStuff._Timer_Panel) panel->SetActive(false);
        End();
      });
    }
    // Still needed after the recovery: if hiding the panel failed, End was never reached and the
    // count would stay one too high, making later countdowns look overlapped.
    Close();
  }
};

// Opens the panel and returns the time scale found before changing it, which CountdownScope needs
// for the end. The scale is changed last, so a panel step that fails leaves time as it was.
float AdsController::BeginCountdown() {
  LoadingType();
  _LoadingAdStuff._Timer_Panel->SetActive(true);
  _LoadingAdStuff._BackGround->SetActive(_LoadingAdStuff.ShowBackground);
  float found = engine::Time::timeScale();
  // Without PauseTimeScale the scale is forced to 1, not left alone: a game paused at 0 runs
  // during the countdown.
  engine::Time::SetTimeScale(_LoadingAdStuff.PauseTimeScale ? 0.0f : 1.0f);
  return found;
}

void AdsController::EndCountdownDisplay() {
  _LoadingAdStuff._CountdownDisplay->text = "0";
  _LoadingAdStuff._Timer_Panel->SetActive(false);
}

engine::Routine AdsController::Countdown_Admob(int index) {
  // BeginCountdown is an argument, so it has finished before the scope counts itself. The scope
  // then lives in the routine's frame until the routine ends, fails or is stopped.
  CountdownScope scope(*this, BeginCountdown(), true);
  if (!InterstitialLoaded(index)) {
    _admobManager->RequestAndLoadInterstitialAd(index);
    PrintStatus("RequestAndLoadInterstitialAd in loading", false);
  }
  const bool early = _LoadingAdStuff.ShowWhenLoaded;
  // With ShowWhenLoaded on and the ad already held, remaining starts at 0 and the loop is skipped,
  // so the ad is shown without a wait.
  float remaining = early && InterstitialLoaded(index) ? 0.0f : static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (remaining > 0) {
    _LoadingAdStuff._CountdownDisplay->text = Whole(remaining);
    // Waits in real time, since a wait on scaled time would never finish while the time scale is
    // 0.
    co_await engine::WaitForSecondsRealtime(1);
    // Checked after the wait, so an arrival counts at the end of the same tick. From 5, an ad that
    // loads during the first second gives 0 in place of 4, and the show follows at once.
    remaining = _LoadingAdStuff.ShowWhenLoaded && InterstitialLoaded(index) ? 0.0f : remaining - 1;
  }
  EndCountdownDisplay();
  // Ended by hand, not left to the destructor, because the scope outlives the show below. Time has
  // to be given back before the ad is asked for.
  scope.End();
  _admobManager->ShowInterstitialAd(index);
}

// Takes the callbacks by value so the routine's frame owns them across the waits; references could
// dangle once the caller has returned. At most one load is requested: the rewarded ad if missing,
// otherwise the rewarded interstitial if that is missing.
engine::Routine AdsController::Countdown_Admob(int index, Action _reward, Action _failed) {
  CountdownScope scope(*this, BeginCountdown(), true);
  if (!RewardedLoaded(index))
    _admobManager->RequestAndLoadRewardedAd(index);
  else if (!RewardedInterstitialLoaded(index))
    _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
  // Either kind ends the wait early, because ShowRewardedAd_Admob can show one in place of the
  // other.
  auto ready = [this, index] { return RewardedLoaded(index) || RewardedInterstitialLoaded(index); };
  float remaining =
      _LoadingAdStuff.ShowWhenLoaded && ready() ? 0.0f : static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (remaining > 0) {
    _LoadingAdStuff._CountdownDisplay->text = Whole(remaining);
    co_await engine::WaitForSecondsRealtime(1);
    remaining = _LoadingAdStuff.ShowWhenLoaded && ready() ? 0.0f : remaining - 1;
  }
  EndCountdownDisplay();
  scope.End();
  ShowRewardedAd_Admob(index, std::move(_reward), std::move(_failed));
}

// Only the rewarded interstitial is requested and only its arrival shortens the wait, although the
// closing call may still fall back to a held rewarded ad.
engine::Routine AdsController::Countdown_Admob_RewardedInterstitial(int index, Action _reward, Action _failed) {
  CountdownScope scope(*this, BeginCountdown(), true);
  if (!RewardedInterstitialLoaded(index)) _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
  // No early end before the first tick, even with the ad already loaded.
  float remaining = static_cast<float>(_LoadingAdStuff._CountdownTime);
  // With a _CountdownTime of 3 and the ad already held, "3" is shown for one second and then
  // remaining drops to 0. Only a _CountdownTime of 0 or less skips the loop.
  while (remaining > 0) {
    _LoadingAdStuff._CountdownDisplay->text = Whole(remaining);
    co_await engine::WaitForSecondsRealtime(1);
    remaining = _LoadingAdStuff.ShowWhenLoaded && RewardedInterstitialLoaded(index) ? 0.0f : remaining - 1;
  }
  EndCountdownDisplay();
  scope.End();
  ShowRewardedInterstitialAd_Admob(index, std::move(_reward), std::move(_failed));
}

// The form behind the priority walk: it loads AdMob's slot 0 and passes false to the scope, so its
// end always sets the time scale to 1.
engine::Routine AdsController::CountdownInterstitial_All() {
  CountdownScope scope(*this, BeginCountdown(), false);
  if (!InterstitialLoaded(0)) _admobManager->RequestAndLoadInterstitialAd(0);
  float remaining = _LoadingAdStuff.ShowWhenLoaded && InterstitialLoaded(0)
                        ? 0.0f
                        : static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (remaining > 0) {
    _LoadingAdStuff._CountdownDisplay->text = Whole(remaining);
    bool wasLoaded = InterstitialLoaded(0);  // taken before the wait: an arrival counts one tick late
    co_await engine::WaitForSecondsRealtime(1);
    // From 5, an ad arriving during the first wait gives 4, and the next pass sees it and gives 0.
    // The show comes after two seconds, where Countdown_Admob would need one.
    remaining = _LoadingAdStuff.ShowWhenLoaded && wasLoaded ? 0.0f : remaining - 1;
  }
  EndCountdownDisplay();
  scope.End();
  ShowInterstitialAd_All();
}

// Requests both kinds when missing, where the per-network form requests at most one, so the walk
// at the end has two chances to find an ad in slot 0.
engine::Routine AdsController::CountdownRewarded_All(Action _reward, Action _failed) {
  CountdownScope scope(*this, BeginCountdown(), false);
  if (!RewardedLoaded(0)) _admobManager->RequestAndLoadRewardedAd(0);
  if (!RewardedInterstitialLoaded(0)) _admobManager->RequestAndLoadRewarded_InterstitalAd(0);
  // Flags per network and kind; the other networks are not part of this build and stay false.
  bool admobRewarded = RewardedLoaded(0), admobRewardedInterstitial = RewardedInterstitialLoaded(0);
  const bool maxRewarded = false, unityRewarded = false;
  // Captures by reference, so each call sees the flags as last refreshed in the loop. Captured by
  // value, it would keep the answer from before the first wait.
  auto any = [&] { return admobRewarded || admobRewardedInterstitial || maxRewarded || unityRewarded; };
  float remaining = _LoadingAdStuff.ShowWhenLoaded && any() ? 0.0f : static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (remaining > 0) {
    _LoadingAdStuff._CountdownDisplay->text = Whole(remaining);
    // Refreshed before the wait, so, as in CountdownInterstitial_All, an ad that arrives during a
    // tick shortens the countdown only at the end of the next one.
    admobRewarded = RewardedLoaded(0);
    admobRewardedInterstitial = RewardedInterstitialLoaded(0);
    bool wasReady = any();
    co_await engine::WaitForSecondsRealtime(1);
    remaining = _LoadingAdStuff.ShowWhenLoaded && wasReady ? 0.0f : remaining - 1;
  }
  EndCountdownDisplay();
  scope.End();
  // The walk looks at the slots afresh and does not use the flags above, so an ad that arrived
  // during the final tick can still be shown.
  ShowRewardedAd_All(std::move(_reward), std::move(_failed));
}

// ---- registration --------------------------------------------------------------------------

void RegisterAdsController(engine::reflect::Registry& r) {
  // A priority list may name a network this build does not have: any 32-bit whole number is
  // kept, and only AdMob has a name.
  r.OpenEnum<AdNetwork>("AdNetwork", {{"AdMob", 0}});
  // Each field name is a string separate from the member it points to, so renaming a member in the
  // code does not change the name it is registered under.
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
  // Only methods taking nothing or an int are registered; those that need callbacks are left out,
  // and the Test_ operations give a way to run them. Where a name has overloads, the cast picks
  // the form without arguments, as the bare member pointer would be ambiguous.
  r.Component<AdsController>("AdsController")
      .StaticField("Instance", &AdsController::Instance)
      .Field("TestMode", &AdsController::TestMode)
      .Field("DebugMode", &AdsController::DebugMode)
      .Field("_admobManager", &AdsController::_admobManager)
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
