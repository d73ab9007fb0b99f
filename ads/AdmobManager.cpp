// The AdMob client: start-up, consent, initialisation, the banner slots, the three
// full-screen formats and app-open ads. Every SDK answer comes back on the main thread at a
// frame boundary; handlers hold a checked reference to this component, so an answer that
// arrives after it is gone only releases what it carries.
#include "ads/AdmobManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/device.h"
#include "platform/engine/errors.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"

// How the client's SDK values read through the registry: handles and times print, none of them
// can be set from a scene or a scenario.
namespace engine::reflect {

// A held handle prints as its unit id, an empty slot as none.
template <class H>
struct ReadOnly<std::shared_ptr<H>, std::enable_if_t<std::is_base_of_v<ads_sdk::Handle, H>>> {
  static constexpr const char* name = "handle";
  static Json Read(const std::shared_ptr<H>& h) { return h ? Json(h->unitId()) : Json(nullptr); }
};

template <>
struct ReadOnly<ads_sdk::AdSize> {
  static constexpr const char* name = "AdSize";
  static Json Read(const ads_sdk::AdSize& s) { return s.ToString(); }
};

template <>
struct ReadOnly<game::DateTime> {
  static constexpr const char* name = "DateTime";
  static Json Read(const game::DateTime& t) {
    // A default-constructed time counts as not set and reads as null, so _expireTime shows null
    // until an app-open ad has been held. Other times print as whole seconds since the clock's
    // epoch, in a string.
    if (t == game::DateTime{}) return nullptr;
    return fmt::format("{}", std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
  }
};

template <>
struct ReadOnly<game::TimeSpan> {
  static constexpr const char* name = "TimeSpan";
  static Json Read(const game::TimeSpan& span) {
    // The count is taken as seconds. 3725 gives 1 hour, 2 minutes and 5 seconds and prints as
    // 01:02:05. Hours are not wrapped into days, so 90000 prints as 25:00:00.
    auto s = span.count();
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
  }
};

}  // namespace engine::reflect

namespace game {

namespace {

// The sample units stand in for the scene's units when _TestMode is set, one per format. UnitIds
// gives the same sample to every slot of a format; Start_AppOpen uses its own directly.
constexpr const char* kSampleBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kSampleInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kSampleRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kSampleRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kSampleAppOpen = "ca-app-pub-3940256099942544/9257395921";
constexpr const char* kLowRamLine = "LowRAM so returning without destroy banner";

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  auto first = text.find_first_not_of(blanks);
  // Text made of blanks alone has no first character to keep and gives an empty id. Past this test
  // the search from the end must succeed, so the length below is sound: for "  ab " first is 2,
  // last is 3 and two characters are taken.
  if (first == std::string::npos) return "";
  auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Local date and time, advancing with the platform's real-time clock (virtual in headless runs).
DateTime LocalNow() {
  // The base is read once, on the first call, and later calls add the unscaled time to it, so a
  // change of the system clock in between does not move the result. Both sides of the app-open
  // expiry test come from this function, so it is the difference between two calls that matters.
  static const DateTime launch = std::chrono::system_clock::now();
  return launch + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                      std::chrono::duration<double>(engine::Time::unscaledTime()));
}

template <class T>
std::shared_ptr<T>& Slot(std::vector<std::shared_ptr<T>>& list, int index) {
  // The reference goes to the element itself, so callers can fill, reset or swap the slot in
  // place.
  return engine::At(list, index);
}

// One unit id per configured slot: the network's sample unit in test mode, else the scene's, trimmed.
template <class Unit>
std::vector<std::string> UnitIds(const std::vector<Unit>& units, bool testMode, const char* sample) {
  std::vector<std::string> ids;
  // Ids keep the order and count of the configured units, so one slot index fits the unit, its id
  // and the slot that holds the ad.
  for (const Unit& unit : units) ids.push_back(testMode ? std::string(sample) : Trim(unit.ANDROID));
  return ids;
}

// Asks the network for an ad; the answer goes to the client while it lives, and an ad that
// arrives after it is gone is destroyed, since nobody is left to hold it.
template <class Ad>
void LoadAd(AdmobManager& client, const std::string& unitId,
            std::function<void(AdmobManager&, std::shared_ptr<Ad>, const std::optional<ads_sdk::AdError>&)> answer) {
  // The answer can come long after this call returns, so it captures a checked reference instead
  // of the bare client. The ad is moved on to the client's handler, which then decides who owns
  // it.
  engine::Ref<AdmobManager> self(&client);
  Ad::Load(unitId, ads_sdk::AdRequest{}, [self, answer](std::shared_ptr<Ad> ad, std::optional<ads_sdk::AdError> error) {
    if (self) return answer(*self.get(), std::move(ad), error);
    if (ad) ad->Destroy();
  });
}

// How long a rewarded ad closed before its reward came is kept for that reward (real time).
constexpr double kLateRewardWait = 5;
// A background this soon after the game opened an address is the trip to that page (seconds).
constexpr double kPageLeaveWindow = 5;
// The gap before the retry of a load that failed `failures` times in a row: 2, 4, 8 ... 64 s.
double RetryGap(int failures) { return static_cast<double>(1 << std::clamp(failures, 1, 6)); }

// Decided at compile time: it selects the Show overload that takes a reward handler, and it keeps
// the late-reward steps out of the closed handler of interstitials and app-open ads.
template <class Ad>
constexpr bool kRewardedForm =
    std::is_same_v<Ad, ads_sdk::RewardedAd> || std::is_same_v<Ad, ads_sdk::RewardedInterstitialAd>;

}  // namespace

AdmobManager::AdmobManager() = default;

// Status lines need a live AdsController with DebugMode on; without the controller they are
// dropped silently. The second argument has no effect.
void AdmobManager::PrintStatus(const std::string& _string, bool /*errorLog*/) const {
  if (AdsController::Instance && AdsController::Instance->DebugMode) engine::Log::Info(_string);
}

// These two lines depend on _ExtraErrorLogs alone and go straight to the log, so they appear even
// where PrintStatus is silent.
void AdmobManager::ExtraErrorLines(const ads_sdk::AdError& error) const {
  if (!_ExtraErrorLogs) return;
  engine::Log::Info("Load error string: " + error.ToString());
  engine::Log::Info("Response info: " + error.responseInfo().ToString());
}

// True means the caller must stop. Nothing is remembered here: banners and the app-open form note
// the refused request themselves, and RequestWhatConsentHeldBack sends it later.
bool AdmobManager::ConsentRefuses(const char* what) {
  if (ads_sdk::ConsentInformation::CanRequestAds()) return false;
  PrintStatus(fmt::format("Consent does not allow ad requests, {} load not sent", what), false);
  return true;
}

namespace {
bool SameAd(const std::weak_ptr<ads_sdk::FullScreenAd>& a, const std::weak_ptr<ads_sdk::FullScreenAd>& b) {
  // Compares which object the two pointers share ownership of, not the pointers' values. This
  // still works after the ad has been freed, when lock() would give null for both and two
  // different dead ads would look equal.
  return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

void AdmobManager::PutOnScreen(const std::shared_ptr<ads_sdk::FullScreenAd>& ad) {
  // Entries are weak, so the list does not keep an ad alive. Those whose ad was freed without a
  // closed or failed event are swept out here, which keeps the list from growing with every show.
  std::erase_if(onScreen_, [](const std::weak_ptr<ads_sdk::FullScreenAd>& w) { return w.expired(); });
  onScreen_.push_back(ad);
}

void AdmobManager::TakeOffScreen(const std::weak_ptr<ads_sdk::FullScreenAd>& ad) {
  std::erase_if(onScreen_, [&](const std::weak_ptr<ads_sdk::FullScreenAd>& w) { return w.expired() || SameAd(w, ad); });
}

// This asks whether the ad was put up by Show and has not yet reported closed or failed. It does
// not look at destroyed(), unlike FullScreenAdOnScreen.
bool AdmobManager::OnScreen(const std::shared_ptr<ads_sdk::FullScreenAd>& ad) const {
  std::weak_ptr<ads_sdk::FullScreenAd> weak = ad;
  return std::any_of(onScreen_.begin(), onScreen_.end(), [&](const auto& w) { return SameAd(w, weak); });
}

// ---- start-up ----------------------------------------------------------------------------------

void AdmobManager::Start() { StartFunctions(); }

void AdmobManager::StartFunctions() {
  // The order matters. Events must be set to arrive on the main thread before requests go out,
  // because the handlers change this component's state without locks. StartStuff sizes the slot
  // and flag lists that a banner or ad request indexes, so it has to run before InitiliazeStuff,
  // where stored consent can start ads at once.
  ads_sdk::MobileAds::SetPauseAppOnBackground(true);
  ads_sdk::MobileAds::SetRaiseEventsOnMainThread(true);
  StartStuff();
  InitiliazeStuff();
  StartShowAppOpenAtStart();
}

void AdmobManager::StartStuff() {
  Start_Banner();
  Start_Interstitial();
  Start_Rewarded();
  Start_RewardedInterstitial();
  Start_AppOpen();
}

void AdmobManager::InitiliazeStuff() {
  deviceRam = static_cast<float>(engine::SystemInfo::systemMemorySize());
  // The memory size is compared in megabytes, so the setting is multiplied by 1024: with
  // minRamSize_GB at 2, a device reporting 1900 is low and one reporting exactly 2048 is not. A
  // low device leaves before consent is asked for, so initialisation does not start from here, and
  // the loads and shows return early on lowRam.
  if (StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize_GB) * 1024.0f) {
    lowRam = true;
    return;
  }
  Start_UserConsent();
}

// The consent information is updated at every launch, so a returning player's status and the
// privacy-options requirement are known; consent stored by an earlier launch starts ads at once.
void AdmobManager::Start_UserConsent() {
  // With consent stored from an earlier launch this call already starts initialisation. The update
  // that follows ends in InitializeOnce a second time, which then just sends what was held back.
  if (ads_sdk::ConsentInformation::CanRequestAds()) InitializeOnce();
  InitializeGoogleMobileAdsConsent();
  PrintStatus(fmt::format("Consent CanRequestAds is {}", TrueFalse(ads_sdk::ConsentInformation::CanRequestAds())),
              false);
}

void AdmobManager::InitializeGoogleMobileAdsConsent() {
  GatherConsent();
  PrintStatus("InitializeGoogleMobileAdsConsent  Called", false);
}

void AdmobManager::GatherConsent() {
  PrintStatus("Gathering consent.", false);
  // The debug geography makes the consent service treat the device as being in the EEA, so the
  // form can be tried elsewhere. It is passed on by AdsController's TestMode, a different switch
  // from _TestMode here, which selects the ad units.
  ads_sdk::ConsentDebugSettings debugSettings;
  debugSettings.geography = ads_sdk::DebugGeography::EEA;
  ads_sdk::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  // Without the controller there is no test switch to read: ask as a release build would.
  if (AdsController::Instance && AdsController::Instance->TestMode) parameters.debugSettings = debugSettings;
  engine::Ref<AdmobManager> self(this);
  ads_sdk::ConsentInformation::Update(parameters, [self](std::optional<ads_sdk::FormError> error) {
    if (self) self->OnConsentInfoUpdated(error);
  });
}

void AdmobManager::OnConsentInfoUpdated(const std::optional<ads_sdk::FormError>& error) {
  if (error) {
    // A failed update still initialises the SDK, for instance when the player is offline. That
    // alone sends no ad request from this class, since the loads ask ConsentRefuses first and
    // consent stored earlier may still allow them.
    InitializeOnce();
    PrintStatus("Consent information update failed: " + error->message, false);
    return;
  }
  PrintStatus("Consent information updated successfully.", false);
  engine::Ref<AdmobManager> self(this);
  // The form is shown when the updated information calls for it; when it does not, the callback
  // still runs without an error, and the flow goes on in OnConsentFormHandled.
  ads_sdk::ConsentForm::LoadAndShowIfRequired([self](std::optional<ads_sdk::FormError> formError) {
    if (self) self->OnConsentFormHandled(formError);
  });
}

void AdmobManager::OnConsentFormHandled(const std::optional<ads_sdk::FormError>& error) {
  if (error) {
    InitializeOnce();
    PrintStatus("Consent form handling failed:  " + error->message, false);
    return;
  }
  PrintStatus("Consent form handled successfully.", false);
  // Initialisation goes ahead whichever way the player decided. The answer affects the log line
  // here and the individual loads, where it is asked for again.
  bool canRequest = ads_sdk::ConsentInformation::CanRequestAds();
  InitializeOnce();
  PrintStatus(canRequest ? "Consent obtained. Initializing ads..." : "Consent not obtained. Ads cannot be requested.",
              false);
}

void AdmobManager::InitializeOnce() {
  // The exchange raises the flag and tells whether it was already up. A returning player goes
  // through here twice: the first call, from stored consent, initialises; the second, after the
  // form, goes to the held-back requests. Consent gathered again after a reset also takes the
  // second path, so the SDK is not initialised twice by this component.
  if (!std::exchange(initializeCalled_, true)) return InitializeGoogleMobileAds();
  RequestWhatConsentHeldBack();
}

void AdmobManager::InitializeGoogleMobileAds() {
  engine::Ref<AdmobManager> self(this);
  // The call returns before initialisation is done. Loading the ad units waits for the callback,
  // which also starts the held-back requests.
  ads_sdk::MobileAds::Initialize([self](std::optional<ads_sdk::InitializationStatus> status) {
    if (self) self->OnInitializationComplete(status);
  });
  // In test mode the SDK's request configuration is left as it is; otherwise both age-related
  // treatments are stated as false explicitly.
  if (!_TestMode) {
    ads_sdk::RequestConfiguration configuration;
    configuration.childDirectedTreatment = false;
    configuration.underAgeOfConsent = false;
    ads_sdk::MobileAds::SetRequestConfiguration(configuration);
  }
}

void AdmobManager::OnInitializationComplete(const std::optional<ads_sdk::InitializationStatus>& status) {
  // Adapter states are reported when mediation is in use and a status came back. An empty status
  // stands for failed initialisation and is logged as such, but the requests below are started in
  // both cases, and a load that fails goes through the usual retry.
  if (_UseMediation && status) {
    for (auto& [name, adapter] : status->adapters()) {
      if (adapter.state == ads_sdk::AdapterState::NotReady)
        PrintStatus("Adapter: " + name + " not ready.", false);
      else if (adapter.state == ads_sdk::AdapterState::Ready)
        PrintStatus("Adapter: " + name + " is initialized.", false);
    }
  }
  PrintStatus(status ? "Google Mobile Ads initialization complete." : "Google Mobile Ads initialization failed.",
              false);
  RequestWhatConsentHeldBack();
  StartInitiliazeAdUnits();
}

// Requests refused while consent was pending are not forgotten: once ads may be requested,
// the banners the game still wants shown and the app-open ad go out.
void AdmobManager::RequestWhatConsentHeldBack() {
  // This is called after each consent outcome and again after initialisation, so it has to be
  // harmless when nothing waits. If consent still refuses, it leaves before touching a flag and
  // the requests stay held.
  bool banners = std::find(heldBackBanners_.begin(), heldBackBanners_.end(), true) != heldBackBanners_.end();
  if (!(banners || heldBackAppOpen_) || !ads_sdk::ConsentInformation::CanRequestAds()) return;
  PrintStatus("Consent allows ad requests now, requesting the ads held back", false);
  for (std::size_t i = 0; i < heldBackBanners_.size(); ++i) {
    if (!heldBackBanners_[i]) continue;
    // The flag is lowered before the banner is asked for. Should the load be refused once more,
    // LoadAndShow_BannerAd raises it again; lowering it afterwards would wipe out that note and
    // lose the request.
    heldBackBanners_[i] = false;
    Show_BannerAd(static_cast<int>(i));
  }
  // The flag is cleared even when an app-open ad is already held, because then there is nothing
  // left to ask for.
  if (std::exchange(heldBackAppOpen_, false) && !_appOpenAd) LoadAppOpenAd();
}

engine::Routine AdmobManager::InitiliazeAdUnits() {
  // Loads go out one at a time with two seconds between them, interstitials first, then rewarded,
  // then rewarded interstitials. With two units of each, the last request is sent about ten
  // seconds after the first. The wait runs on real time, so a game paused through its time scale
  // does not hold it up.
  for (std::size_t i = 0; i < _InterstitialAdUnit.size(); ++i) {
    RequestAndLoadInterstitialAd(static_cast<int>(i));
    co_await engine::WaitForSecondsRealtime(2);
  }
  for (std::size_t i = 0; i < _RewardedAdUnit.size(); ++i) {
    RequestAndLoadRewardedAd(static_cast<int>(i));
    co_await engine::WaitForSecondsRealtime(2);
  }
  for (std::size_t i = 0; i < _RewardedInterstitalAdUnit.size(); ++i) {
    RequestAndLoadRewarded_InterstitalAd(static_cast<int>(i));
    co_await engine::WaitForSecondsRealtime(2);
  }
}

engine::Routine AdmobManager::ShowAppOpenAtStart() {
  // The ad is looked for once a second in game time, and the routine goes on waiting as long as
  // none is held. The load itself was started by Start_AppOpen or, after a consent refusal, by
  // RequestWhatConsentHeldBack.
  co_await engine::WaitForSeconds(1);
  while (!_appOpenAd) co_await engine::WaitForSeconds(1);
  // A slow ad may arrive when the player has already left the first scene; then it is not shown
  // here and stays held for a later return to the app. The start-up permission is used up either
  // way.
  if (CanShowAppOpenAtStartup && engine::SceneManager::activeSceneIndex() == 0) ShowAppOpenAdIfAvailable();
  CanShowAppOpenAtStartup = false;
}

void AdmobManager::OpenPrivacyOptions() {
  engine::Ref<AdmobManager> self(this);
  ads_sdk::ConsentForm::ShowPrivacyOptions([self](std::optional<ads_sdk::FormError> error) {
    if (!self) return;
    if (error)
      self->PrintStatus("Failed to show consent privacy form with error: " + error->message, false);
    else
      self->PrintStatus("Privacy form opened successfully.", false);
  });
}

void AdmobManager::ResetConsentInformation() {
  // After the reset the status is unknown again, so the information is gathered anew and the form
  // can come up once more. initializeCalled_ stays set, which limits the outcome to releasing
  // held-back requests.
  ads_sdk::ConsentInformation::Reset();
  GatherConsent();
}

void AdmobManager::RemoteConfigUpdate() {
  PrintStatus("Import Firebase RemoteConfig Or Check if TextMode is Active", false);
}
void AdmobManager::JsonDataUpdate() { PrintStatus("Import Firebase RemoteConfig", false); }

void AdmobManager::OnDestroy() {
  // Unsubscribing comes first, so that no state change can try to show or load an app-open ad
  // while the slots are being emptied.
  ads_sdk::AppStateNotifier::Unsubscribe(appStateToken_);
  appStateToken_ = 0;
  // The handles are ours: none may outlive the client.
  for (std::size_t i = 0; i < _bannerViews.size(); ++i)
    if (_bannerViews[i]) _bannerViews[i]->Destroy(), _bannerViews[i].reset();
  for (auto& ad : _interstitialAd)
    if (ad) ad->Destroy(), ad.reset();
  for (auto& ad : _rewardedAd)
    if (ad) ad->Destroy(), ad.reset();
  for (auto& ad : _rewardedInterstitialAd)
    if (ad) ad->Destroy(), ad.reset();
  if (_appOpenAd) _appOpenAd->Destroy(), _appOpenAd.reset();
  // Ads waiting for a late reward are in no slot, so the loops above do not reach them. The list
  // is emptied before the ads are destroyed, and one that is already destroyed is passed over.
  for (auto& ad : std::exchange(closedAwaitingReward_, {}))
    if (!ad->destroyed()) ad->Destroy();
}

// ---- banners -------------------------------------------------------------------------------------

void AdmobManager::Start_Banner() {
  // These five lists run in parallel, one element per configured banner. They must be sized before
  // a banner call is made, since those calls index them without checking for an unprepared client.
  _BannerAdId = UnitIds(_BannerAdUnit, _TestMode, kSampleBanner);
  _bannerViews.assign(_BannerAdUnit.size(), nullptr);
  _bannerLoaded.assign(_BannerAdUnit.size(), Flag{});
  _bannerShowing.assign(_BannerAdUnit.size(), Flag{});
  heldBackBanners_.assign(_BannerAdUnit.size(), false);
}

void AdmobManager::Show_BannerAd(int index) {
  if (lowRam) return;
  // The flag says that the banner is wanted on screen, not that it is visible. A second call while
  // the first load is still running stops here, so it does not create another view.
  if (engine::At(_bannerShowing, index)) {
    PrintStatus(fmt::format("Already bannerShowing [{0}] because _bannerShowing[{1}]==true", index, index), false);
    return;
  }
  // Raised before the load is requested. OnBannerAdLoaded looks at this flag when the ad arrives
  // and hides the banner if it is down.
  engine::At(_bannerShowing, index) = true;
  PrintStatus(
      fmt::format("_bannerLoaded[index] at index {0} is {1}", index, TrueFalse(engine::At(_bannerLoaded, index))),
      false);
  // A view that exists is simply shown, even if its ad has not arrived yet; the flag set above
  // then lets it stay up on arrival.
  if (auto& view = Slot(_bannerViews, index)) {
    view->Show();
    PrintStatus(fmt::format("Banner showb at index {}", index), false);
    return;
  }
  if (engine::At(_bannerLoaded, index)) return;
  LoadAndShow_BannerAd(index);
  PrintStatus(fmt::format("Banner Not Loaded at index {} so loading to Show", index), false);
}

void AdmobManager::LoadAndShow_BannerAd(int index) {
  PrintStatus("_Banner LoadAndShow called ", false);
  if (lowRam) {
    PrintStatus("LowRAM", false);
    return;
  }
  if (ConsentRefuses("Banner")) {
    // Nothing is on its way to the screen, so an empty slot may be asked for again; a view the
    // slot already holds keeps its place and its flags.
    if (!Slot(_bannerViews, index)) engine::At(_bannerShowing, index) = false;
    // A held-back banner is remembered per slot. Hide_BannerAd and Destroy_BannerAd clear the
    // note, so a banner the game has given up does not appear when consent comes.
    heldBackBanners_.at(static_cast<std::size_t>(index)) = true;  // asked for again once consent allows
    return;
  }
  if (Slot(_bannerViews, index)) {
    // The old view is destroyed before its replacement is created; otherwise it would lose its
    // only handle here and could stay on the screen beneath the new one.
    Destroy_BannerAd(index);
    PrintStatus("returning Because _bannerViews[index] is not null", false);
  }
  _bannerAd& unit = engine::At(_BannerAdUnit, index);
  // The size is worked out on every load and written back into the unit, where the registry can
  // show which size was really used.
  unit._adsize = SizeOf(unit.adSize);
  auto view = ads_sdk::BannerView::Create(engine::At(_BannerAdId, index), unit._adsize, unit._AdPosition);
  Slot(_bannerViews, index) = view;
  engine::Ref<AdmobManager> self(this);
  // The handlers are attached before LoadAd, so an answer cannot be missed. They carry the slot
  // index and not the view, because the slot may hold another view by the time they run.
  view->OnLoaded += [self, index] {
    if (self) self->OnBannerAdLoaded(index);
  };
  view->OnLoadFailed += [self, index](const ads_sdk::AdError& error) {
    if (self) self->OnBannerAdLoadFailed(index, error);
  };
  CountEvents(*view);
  view->LoadAd(ads_sdk::AdRequest{});
}

ads_sdk::AdSize AdmobManager::SizeOf(BannerAdSize size) const {
  // There is no default label, so a compiler that checks enum switches can point out a new
  // enumerator. Banner and collapsible share the plain banner size at the end, which also serves
  // any value outside the list.
  switch (size) {
    case BannerAdSize::MediumRectangle:
      return ads_sdk::AdSize::MediumRectangle();
    case BannerAdSize::IABBanner:
      return ads_sdk::AdSize::IABBanner();
    case BannerAdSize::Leaderboard:
      return ads_sdk::AdSize::Leaderboard();
    case BannerAdSize::adaptiveSize:
      return ads_sdk::AdSize::AnchoredAdaptive(ads_sdk::AdSize::FullWidth);
    case BannerAdSize::adaptiveCustomSize_500:
      return ads_sdk::AdSize::AnchoredAdaptive(500);
    case BannerAdSize::Banner:
    case BannerAdSize::collapsible:
      break;
  }
  return ads_sdk::AdSize::Banner();
}

void AdmobManager::OnBannerAdLoaded(int index) {
  engine::At(_bannerLoaded, index) = true;
  // This covers a banner that was hidden while its load was still running: the ad arrives after
  // the hide, so the hide is applied again to keep it off the screen.
  if (!engine::At(_bannerShowing, index)) Hide_BannerAd(index);
  PrintStatus("OnBannerAdLoaded", false);
}

void AdmobManager::OnBannerAdLoadFailed(int index, const ads_sdk::AdError& error) {
  // Only the loaded flag changes. The view stays in its slot, and the retry with growing gaps used
  // by the full-screen formats does not apply to banners.
  engine::At(_bannerLoaded, index) = false;
  PrintStatus(fmt::format("_bannerViews {} Banner ad failed to load with error: {}", index, error.ToString()), false);
  ExtraErrorLines(error);
}

void AdmobManager::Hide_BannerAd(int index) {
  engine::At(_bannerShowing, index) = false;
  // Hiding also withdraws a request still waiting for consent; without this the banner would pop
  // up after the form although the game no longer wants it.
  heldBackBanners_.at(static_cast<std::size_t>(index)) = false;
  if (auto& view = Slot(_bannerViews, index)) {
    view->Hide();
    PrintStatus(fmt::format("Banner Hidden at index {}", index), false);
  }
}

void AdmobManager::Destroy_BannerAd(int index) {
  if (auto& view = Slot(_bannerViews, index)) {
    view->Destroy();
    view.reset();
    PrintStatus("Destroying Banner at ", false);  // the emptied slot prints as nothing
  }
  // The flags are cleared even when the slot was empty, so after this call the slot is back in its
  // starting state and Show_BannerAd will load a new view.
  engine::At(_bannerLoaded, index) = false;
  engine::At(_bannerShowing, index) = false;
  heldBackBanners_.at(static_cast<std::size_t>(index)) = false;
}

// ---- the full-screen sequence --------------------------------------------------------------------
//
// Interstitials, rewarded ads, rewarded interstitials and app-open ads go through one sequence:
// a load request (refused while the format's flag is set), the load completion that holds the
// ad, the handlers that clear the flag and load the next one, the show that reloads when nothing
// can be shown, and the destroy. What differs between them is data: their flags, slots and lines.

template <class Ad>
struct AdmobManager::Form {
  // Also the index into retries_, so the count of failures and the pending retry are kept per
  // format and not per slot.
  ads_sdk::Format format;
  const char* consentName;  // in the line of a load that consent refuses
  // One flag for the whole format, shared by its slots. RequestAndLoad raises it, and it stays up
  // after a successful load while the ad is held, which blocks further loads. It comes down when a
  // load fails, when the ad opens (for forms with `opens`), when it closes or fails to show, or
  // when an unshowable or expired ad is dropped.
  bool AdmobManager::*loading;
  bool AdmobManager::*showing;  // an app-open ad is on screen (nullptr for the others)
  std::shared_ptr<Ad>& (*slot)(AdmobManager&, int index);
  const std::string& (*unitId)(AdmobManager&, int index);
  void (*reload)(AdmobManager&, int index);  // the design's load operation
  // Lines: {0} is the slot, {1} the error's text form.
  const char* alreadyLoading;
  const char* loadError;
  bool loadErrorMessageOnly;  // the rewarded interstitial logs the message alone
  const char* loadedNothing;
  const char* closed;
  const char* showFailed;
  const char* shown;
  const char* notReady;
  const char* cannotShow;
  const char* onScreen;         // a load refused while the slot's ad is on screen
  const char* destroyed;        // nullptr: a destroy says nothing
  bool opens;                   // subscribes the opened event: the flag is cleared (and `showing` set)
  bool setsFlagWhenHeld;        // sets the flag again when the ad is held (it already is)
  // May be null. The app-open form uses it to start the ad's lifetime.
  void (*held)(AdmobManager&);  // after the ad is held and its handlers subscribed
};

namespace {

template <class... Args>
std::string Line(const char* pattern, const Args&... args) {
  // The pattern comes from a form, so it cannot be checked at compile time. Arguments that a
  // pattern does not mention are ignored, which lets lines leave out {0}. A pattern with {1} must
  // be used with two arguments, or fmt throws.
  return fmt::format(fmt::runtime(pattern), args...);
}

// Shows the ad; the rewarded forms hand over the request's reward, run once at most whatever
// the network reports (emptied when it runs).
template <class Ad>
void ShowAd(Ad& ad, const std::shared_ptr<Action>& due) {
  if constexpr (kRewardedForm<Ad>)
    ad.Show([due](ads_sdk::Reward) {
      // The action is taken out before it runs. A second report, or one that comes while the
      // reward is running, finds it empty and does nothing. The empty action is also the sign by
      // which the closed handler and ReleaseAfterLateReward see that the reward has been given.
      Action run = std::exchange(*due, nullptr);
      if (run) run();
    });
  else
    ad.Show();
}

}  // namespace

template <class Ad>
void AdmobManager::RequestAndLoad(const Form<Ad>& form, int index) {
  // The checks go from lasting to passing reasons: a low device, consent, a load or held ad under
  // the format's flag, and last an ad that is on screen. The slot and its ad are untouched until
  // all four are passed.
  if (lowRam) return PrintStatus(kLowRamLine, false);
  if (ConsentRefuses(form.consentName)) {
    // A non-null `showing` marks the app-open form, the one full-screen form whose refused load is
    // noted. The others get their first load from InitiliazeAdUnits once initialisation is
    // complete.
    if (form.showing) heldBackAppOpen_ = true;  // the app-open form: asked for once consent allows
    return;
  }
  if (this->*form.loading) return PrintStatus(form.alreadyLoading, false);
  // An ad on screen is left to its own closed or failed event, which loads the next one.
  if (auto& held = form.slot(*this, index); held && OnScreen(held))
    return PrintStatus(Line(form.onScreen, index), false);
  const std::string& unitId = form.unitId(*this, index);
  // The flag goes up before the request leaves, so a second call made before the answer stops at
  // the test above. Destroy then empties the slot without touching the flag, and the slot stays
  // empty until the answer arrives.
  this->*form.loading = true;
  Destroy(form, index);
  // The form is captured by reference and used long after this function returns. That holds
  // because the forms are static members; a form built on the stack would dangle.
  LoadAd<Ad>(*this, unitId, [&form, index](AdmobManager& m, std::shared_ptr<Ad> ad, auto& error) {
    m.OnLoaded(form, index, std::move(ad), error);
  });
}

template <class Ad>
void AdmobManager::OnLoaded(const Form<Ad>& form, int index, std::shared_ptr<Ad> ad,
                            const std::optional<ads_sdk::AdError>& error) {
  if (error) {
    // The flag must be down before the retry is arranged, because RetryLoad gives up when it finds
    // a load under way.
    this->*form.loading = false;
    PrintStatus(Line(form.loadError, index, form.loadErrorMessageOnly ? error->message() : error->ToString()), false);
    ExtraErrorLines(*error);
    return RetryLater(form, index);
  }
  // Neither an ad nor an error is treated like a failed load, with its own line and the same
  // retry, so the slot does not stay empty for good.
  if (!ad) {
    this->*form.loading = false;
    PrintStatus(Line(form.loadedNothing, index), false);
    return RetryLater(form, index);
  }
  // A success ends the run of failures, so the next failure starts again with the two-second gap.
  retries_[static_cast<std::size_t>(form.format)].failures = 0;
  auto& slot = form.slot(*this, index);
  // The request emptied the slot, but an ad found here now is destroyed before it is replaced,
  // since dropping the handle alone would not release it through Destroy.
  if (slot) slot->Destroy(), slot.reset();
  slot = ad;
  if (form.setsFlagWhenHeld) this->*form.loading = true;
  RegisterHandlers(form, ad, index);
  if (form.held) form.held(*this);
}

template <class Ad>
void AdmobManager::RegisterHandlers(const Form<Ad>& form, const std::shared_ptr<Ad>& ad, int index) {
  engine::Ref<AdmobManager> self(this);
  // The handlers below are stored in the ad's own events. A strong pointer in them would make the
  // ad keep itself alive, so they hold a weak one and use it to recognise the ad.
  std::weak_ptr<ads_sdk::FullScreenAd> shown = ad;
  if (form.opens) {
    ad->OnOpened += [self, &form] {
      if (!self) return;
      // From here on the loading flag no longer blocks a new request, since the ad is being used
      // up. The on-screen test in RequestAndLoad takes over until the ad closes.
      if (form.showing) self.get()->*form.showing = true;
      self.get()->*form.loading = false;
    };
  }
  CountEvents(*ad);
  // Closed or failed: off the screen, the flags cleared, the next ad asked for, then the line.
  auto over = [self, &form, index, shown](const std::string& line, bool closed) {
    // Both callers test the reference before they come here, so it can be used directly.
    AdmobManager& m = *self.get();
    // The ad must leave the on-screen list and the flag must be down before the reload at the end.
    // With either still set, RequestAndLoad would refuse, and no further ad would be loaded after
    // this one.
    m.TakeOffScreen(shown);
    if (form.showing) m.*form.showing = false;
    m.*form.loading = false;
    if constexpr (kRewardedForm<Ad>) {
      // Closed with its reward still to come: taken out of the slot, so the reload does not
      // destroy it (and its reward handler with it), and released once the reward is in.
      std::shared_ptr<Action> due = m.TakeRewardDue(shown);
      auto& slot = form.slot(m, index);
      // The ad is kept back when it closed normally, a reward was asked for and has not run, and
      // the slot still holds this very ad. If the reward came before the close, the action is
      // already empty, and the ad stays in the slot for the reload to destroy.
      if (closed && due && *due && slot && slot == shown.lock()) {
        // Emptying the slot is what protects the ad: the reload's Destroy finds nothing there.
        // Ownership passes to closedAwaitingReward_ and to the coroutine, which releases it after
        // the reward or after the wait.
        std::shared_ptr<ads_sdk::FullScreenAd> kept = std::exchange(slot, nullptr);
        m.closedAwaitingReward_.push_back(kept);
        m.StartCoroutine("ReleaseAfterLateReward", m.ReleaseAfterLateReward(kept, due));
      }
    }
    // The reload goes through the format's own load operation and not straight to RequestAndLoad,
    // so extra conditions such as CanShowAppOpen still apply.
    form.reload(m, index);
    m.PrintStatus(line, false);
  };
  ad->OnClosed += [self, &form, index, over] {
    if (self) over(Line(form.closed, index), true);
  };
  ad->OnShowFailed += [self, &form, index, over](const std::optional<ads_sdk::AdError>& error) {
    if (self) over(Line(form.showFailed, index, ads_sdk::ErrorText(error)), false);
  };
}

template <class Ad>
void AdmobManager::Show(const Form<Ad>& form, int index, Action reward, Action failed) {
  // On this path neither callback is called.
  if (lowRam) return PrintStatus(kLowRamLine, false);
  auto& held = form.slot(*this, index);
  if (held && held->CanShow()) {
    // The ad is listed before the show is started, so a load request that arrives before the
    // opened event cannot destroy it. Its closed or failed event takes it off the list.
    PutOnScreen(held);
    // The reward is shared by the SDK's reward handler, the rewardsDue_ entry and, after an early
    // close, the waiting coroutine, so all of them see when it has run. A show without a reward
    // makes no entry.
    auto due = std::make_shared<Action>(std::move(reward));
    if (*due) rewardsDue_.push_back({held, due});
    ShowAd(*held, due);
    PrintStatus(Line(form.shown, index), false);
    return;
  }
  // This callback reports that no ad could be started. An ad that starts and then fails to open is
  // handled by its OnShowFailed handler, which does not call it.
  if (failed) failed();
  // The dead ad has to go first, since dropping it lowers the loading flag; the reload on the next
  // line would otherwise be refused. If a load is already running, the reload just logs that.
  DropUnshowable(form, index);
  form.reload(*this, index);
  PrintStatus(Line(form.notReady, index), false);
}

template <class Ad>
bool AdmobManager::DropUnshowable(const Form<Ad>& form, int index) {
  auto& stale = form.slot(*this, index);
  // An ad on screen is left alone even if it cannot be shown again, because its own closed event
  // will replace it. True is returned when an ad was really destroyed, and Ready uses that to
  // decide on a reload.
  if (!stale || OnScreen(stale) || stale->CanShow()) return false;
  // A held ad that can no longer be shown would keep the format's flag set for good.
  PrintStatus(Line(form.cannotShow, index), false);
  Destroy(form, index);
  this->*form.loading = false;
  return true;
}

template <class Ad>
bool AdmobManager::Ready(const Form<Ad>& form, int index) {
  // This check can have an effect: an ad found unshowable is destroyed and a new load starts. An
  // empty slot just gives false without a request, so asking every frame does not send loads one
  // after another.
  auto& held = form.slot(*this, index);
  if (held && held->CanShow()) return true;
  // Found unshowable by a readiness check: replaced once, as a show attempt would replace it.
  if (DropUnshowable(form, index)) form.reload(*this, index);
  return false;
}

bool AdmobManager::RewardedAdReady(int index) {
  // The negative test comes first, because a cast of -1 to an unsigned type would give a huge
  // number. An index out of range, or a question asked before the slots are sized, gives false and
  // does not reach the slot.
  if (index < 0 || static_cast<std::size_t>(index) >= _rewardedAd.size()) return false;
  return Ready(kRewarded, index);
}

bool AdmobManager::RewardedInterstitialAdReady(int index) {
  // The same guard as for rewarded ads: an index without a slot simply means not ready.
  if (index < 0 || static_cast<std::size_t>(index) >= _rewardedInterstitialAd.size()) return false;
  return Ready(kRewardedInterstitial, index);
}

// The SDK's reports of what an ad did: counted, and a click remembered so that the return
// from the advertiser's page is not met with an app-open ad.
template <class Handle>
void AdmobManager::CountEvents(Handle& ad) {
  // Used for banners and full-screen ads alike, so the totals cover all formats. The handlers
  // count for as long as the component lives.
  engine::Ref<AdmobManager> self(this);
  ad.OnAdImpressionRecorded += [self] {
    if (self) self->adImpressions++;
  };
  ad.OnAdClicked += [self] {
    if (!self) return;
    self->adClicks++;
    // The mark stays until the next return to the foreground, where OnAppStateChanged uses it up.
    self->backFromAdClick_ = true;
  };
  ad.OnAdPaid += [self](const ads_sdk::AdValue& value) {
    if (self) self->adPaidMicros += static_cast<std::int32_t>(value.valueMicros);
  };
}

template <class Ad>
void AdmobManager::RetryLater(const Form<Ad>& form, int index) {
  Retry& retry = retries_[static_cast<std::size_t>(form.format)];
  // The failure is counted even when a retry is already waiting, so the next gap reflects it. With
  // one slot the first failure waits 2 s, a second in a row 4 s, and from the sixth on the gap
  // stays at 64 s.
  retry.failures++;
  if (retry.pending) return;  // one retry a format at a time
  retry.pending = true;
  double gap = RetryGap(retry.failures);
  PrintStatus(fmt::format("{} load asked again in {} s", form.consentName, gap), false);
  StartCoroutine(fmt::format("RetryLoad{}", form.consentName), RetryLoad(form, index, gap));
}

template <class Ad>
engine::Routine AdmobManager::RetryLoad(const Form<Ad>& form, int index, double gap) {
  // Real time again, so a paused game still gets its ads. The form reference outlives the wait
  // because the forms are static.
  co_await engine::WaitForSecondsRealtime(gap);
  // Cleared before the load is asked for, so that another failure can arrange the next retry; left
  // set, it would end the retries for this format.
  retries_[static_cast<std::size_t>(form.format)].pending = false;
  // A load on its way (a show asked for one meanwhile) or an ad held needs no retry.
  if (this->*form.loading || form.slot(*this, index)) co_return;
  form.reload(*this, index);
}

std::shared_ptr<Action> AdmobManager::TakeRewardDue(const std::weak_ptr<ads_sdk::FullScreenAd>& ad) {
  std::shared_ptr<Action> due;
  std::erase_if(rewardsDue_, [&](const RewardDue& entry) {
    // Entries of freed ads are swept out along the way, before the identity test, so they are not
    // returned. The result is null when the ad was shown without a reward action, and the caller
    // must test both the pointer and the action in it.
    if (entry.ad.expired()) return true;
    if (!SameAd(entry.ad, ad)) return false;
    due = entry.reward;
    return true;
  });
  return due;
}

engine::Routine AdmobManager::ReleaseAfterLateReward(std::shared_ptr<ads_sdk::FullScreenAd> ad,
                                                     std::shared_ptr<Action> due) {
  // The deadline is fixed once, in unscaled time: an ad closed at 100 s is kept until 105 s at the
  // latest. The action is looked at every frame, so a reward that comes after one second frees the
  // ad right away. Both arguments are held by value, which keeps them alive across the frames.
  const double until = engine::Time::unscaledTime() + kLateRewardWait;
  while (*due && engine::Time::unscaledTime() < until) co_await engine::NextFrame();
  ReleaseClosed(ad);
}

void AdmobManager::ReleaseClosed(const std::shared_ptr<ads_sdk::FullScreenAd>& ad) {
  // The argument must not refer to an element of this list, since erasing would destroy it before
  // the next line uses it; the coroutine passes its own copy.
  std::erase(closedAwaitingReward_, ad);
  if (!ad->destroyed()) ad->Destroy();
}

bool AdmobManager::FullScreenAdOnScreen() const {
  return std::any_of(onScreen_.begin(), onScreen_.end(), [](const std::weak_ptr<ads_sdk::FullScreenAd>& w) {
    // An entry can outlive its usefulness while another handle still keeps the object, so an ad
    // already destroyed does not count as covering the screen.
    auto ad = w.lock();
    return ad && !ad->destroyed();
  });
}

template <class Ad>
void AdmobManager::Destroy(const Form<Ad>& form, int index) {
  // Safe to call on an empty slot. The loading flag is left as it is: DropUnshowable and the
  // expiry step lower it themselves, while RequestAndLoad has just raised it and needs it to stay
  // up.
  auto& held = form.slot(*this, index);
  if (!held) return;
  held->Destroy();
  held.reset();
  if (form.destroyed) PrintStatus(form.destroyed, false);
}

// The four forms, one field a line.
// clang-format off
const AdmobManager::Form<ads_sdk::InterstitialAd> AdmobManager::kInterstitial{
    .format = ads_sdk::Format::Interstitial,
    .consentName = "Interstitial",
    .loading = &AdmobManager::isLoadingInterstitialAd,
    .showing = nullptr,
    .slot = [](AdmobManager& m, int i) -> auto& { return Slot(m._interstitialAd, i); },
    .unitId = [](AdmobManager& m, int i) -> const std::string& { return engine::At(m.InterstitialAdId, i); },
    .reload = [](AdmobManager& m, int i) { m.RequestAndLoadInterstitialAd(i); },
    .alreadyLoading = "_Already Loading Interstitial",
    .loadError = "Interstitial ad {0} failed to load an ad with error : {1}",
    .loadErrorMessageOnly = false,
    .loadedNothing = "Unexpected error: Interstitial ad  {0} load event fired with null ad and null error.",
    .closed = "Interstitial ad {0} full screen content closed. ",
    .showFailed = "Interstitial ad {0} failed to open full screen content with error : {1}",
    .shown = "Showing Interstitial Ad index {0}",
    .notReady = "Interstitial ad at index {0} is not ready yet so Loading it",
    .cannotShow = "Interstitial ad at index {0} can no longer be shown, destroying it",
    .onScreen = "Interstitial ad {0} is on screen, the next one loads when it closes",
    .destroyed = nullptr,
    .opens = true,
    .setsFlagWhenHeld = true,
    .held = nullptr,
};

// With `opens` false the loading flag stays set while the ad is on screen and comes down when it
// closes or fails. Several lines leave out the slot number, which the formatter accepts.
const AdmobManager::Form<ads_sdk::RewardedAd> AdmobManager::kRewarded{
    .format = ads_sdk::Format::Rewarded,
    .consentName = "Rewarded",
    .loading = &AdmobManager::isLoadingRewardedAd,
    .showing = nullptr,
    .slot = [](AdmobManager& m, int i) -> auto& { return Slot(m._rewardedAd, i); },
    .unitId = [](AdmobManager& m, int i) -> const std::string& { return engine::At(m.RewardedAdId, i); },
    .reload = [](AdmobManager& m, int i) { m.RequestAndLoadRewardedAd(i); },
    .alreadyLoading = "_RewardedAdUnit Already Loading",
    .loadError = "Rewarded ad failed to load an ad with error : {1}",
    .loadErrorMessageOnly = false,
    .loadedNothing = "Unexpected error: Rewarded load event fired with null ad and null error.",
    .closed = "Rewarded ad full screen content closed.",
    .showFailed = "Rewarded ad failed to open full screen content with error : {1}",
    .shown = "Showing Rewarded Ad index {0}",
    .notReady = "Rewarded ad at index {0} is not ready yet so Loading it",
    .cannotShow = "Rewarded ad at index {0} can no longer be shown, destroying it",
    .onScreen = "Rewarded ad {0} is on screen, the next one loads when it closes",
    .destroyed = nullptr,
    .opens = false,
    .setsFlagWhenHeld = false,
    .held = nullptr,
};

// It behaves like the rewarded form, with two differences in the log: a load error prints its
// message without the full text form, and a destroy is reported.
const AdmobManager::Form<ads_sdk::RewardedInterstitialAd> AdmobManager::kRewardedInterstitial{
    .format = ads_sdk::Format::RewardedInterstitial,
    .consentName = "RewardedInterstitial",
    .loading = &AdmobManager::isLoadingRewardedInterstitialAd,
    .showing = nullptr,
    .slot = [](AdmobManager& m, int i) -> auto& { return Slot(m._rewardedInterstitialAd, i); },
    .unitId = [](AdmobManager& m, int i) -> const std::string& { return engine::At(m.RewardedInterstitialAdId, i); },
    .reload = [](AdmobManager& m, int i) { m.RequestAndLoadRewarded_InterstitalAd(i); },
    .alreadyLoading = "_RewardedInterstitalAdUnit is loading",
    .loadError = "RewardedInterstital ad failed to load with error: {1}",
    .loadErrorMessageOnly = true,
    .loadedNothing = "RewardedInterstital ad failed to load.",
    .closed = "Rewarded interstitial ad full screen content closed.",
    .showFailed = "Rewarded interstitial ad failed to open full screen content with error : {1}",
    .shown = "Showing Rewarded Interstitial Ad index {0}",
    .notReady = "Rewarded Interstitial ad at index{0} is not ready yet so Loading it",
    .cannotShow = "Rewarded Interstitial ad at index {0} can no longer be shown, destroying it",
    .onScreen = "Rewarded interstitial ad {0} is on screen, the next one loads when it closes",
    .destroyed = "Destroying rewardedInterstitial Ad at ",  // the emptied slot prints as nothing
    .opens = false,
    .setsFlagWhenHeld = false,
    .held = nullptr,
};

// One unit, so the slot index is always 0.
const AdmobManager::Form<ads_sdk::AppOpenAd> AdmobManager::kAppOpen{
    .format = ads_sdk::Format::AppOpen,
    .consentName = "AppOpen",
    .loading = &AdmobManager::isLoadingAppopenAd,
    .showing = &AdmobManager::isShowingAppopen,
    .slot = [](AdmobManager& m, int) -> auto& { return m._appOpenAd; },
    .unitId = [](AdmobManager& m, int) -> const std::string& { return m._AppOpenAdId; },
    .reload = [](AdmobManager& m, int) { m.LoadAppOpenAd(); },
    .alreadyLoading = "isLoadingAppopenAd = true",
    .loadError = "App open ad failed to load an ad with error : {1}",
    .loadErrorMessageOnly = false,
    .loadedNothing = "Unexpected error: App open ad load event fired with  null ad and null error.",
    .closed = "App open ad full screen content closed.",
    .showFailed = "App open ad failed to open full screen content with error : {1}",
    .shown = "Showing AppOpen Ad.",
    .notReady = "Cant Showing AppOpen Ad.",
    .cannotShow = "App open ad can no longer be shown, destroying it",
    .onScreen = "App open ad is on screen, the next one loads when it closes",
    .destroyed = "Destroying app open ad.",
    .opens = true,
    .setsFlagWhenHeld = false,
    .held =
        [](AdmobManager& m) {
          // The lifetime counts from the moment the ad is held, not from the request.
          // ShowAppOpenAdIfAvailable compares this time with LocalNow() and replaces an ad that
          // has passed it.
          m._expireTime = LocalNow() + m.TIMEOUT;
          m.PrintStatus("App open ad loaded ", false);
        },
};
// clang-format on

// ---- interstitials ---------------------------------------------------------------------------------

void AdmobManager::Start_Interstitial() {
  // The ids and slots are built together from the configured units and must stay the same length.
  // Loading waits for InitiliazeAdUnits.
  InterstitialAdId = UnitIds(_InterstitialAdUnit, _TestMode, kSampleInterstitial);
  _interstitialAd.assign(_InterstitialAdUnit.size(), nullptr);
}
void AdmobManager::RequestAndLoadInterstitialAd(int index) { RequestAndLoad(kInterstitial, index); }
void AdmobManager::RegisterInterstitialAdHandler(const std::shared_ptr<ads_sdk::InterstitialAd>& ad, int index) {
  RegisterHandlers(kInterstitial, ad, index);
}
// No reward and no failure callback: without a reward Show makes no rewardsDue_ entry, and when
// nothing can be shown it just reloads.
void AdmobManager::ShowInterstitialAd(int index) { Show(kInterstitial, index, nullptr, nullptr); }
void AdmobManager::DestroyInterstitialAd(int index) { Destroy(kInterstitial, index); }

// ---- rewarded ---------------------------------------------------------------------------------------

void AdmobManager::Start_Rewarded() {
  // In contrast to app-open ads, which start loading at once, this prepares the slots and leaves
  // the first request to InitiliazeAdUnits.
  RewardedAdId = UnitIds(_RewardedAdUnit, _TestMode, kSampleRewarded);
  _rewardedAd.assign(_RewardedAdUnit.size(), nullptr);
}
void AdmobManager::RequestAndLoadRewardedAd(int index) { RequestAndLoad(kRewarded, index); }
void AdmobManager::RegisterRewardedAdEventHandlers(const std::shared_ptr<ads_sdk::RewardedAd>& ad, int index) {
  RegisterHandlers(kRewarded, ad, index);
}
void AdmobManager::ShowRewardedAd(int index, Action _reward, Action _failed) {
  // Both actions are moved on, so what they capture passes to the show. The reward is run at most
  // once; the failure action runs when no ad could be started.
  Show(kRewarded, index, std::move(_reward), std::move(_failed));
}
void AdmobManager::DestroyRewardedlAd(int index) { Destroy(kRewarded, index); }

// ---- rewarded interstitial ---------------------------------------------------------------------------

void AdmobManager::Start_RewardedInterstitial() {
  RewardedInterstitialAdId = UnitIds(_RewardedInterstitalAdUnit, _TestMode, kSampleRewardedInterstitial);
  _rewardedInterstitialAd.assign(_RewardedInterstitalAdUnit.size(), nullptr);
}
void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) { RequestAndLoad(kRewardedInterstitial, index); }
void AdmobManager::RegisterRewardedInterstitialEventHandlers(const std::shared_ptr<ads_sdk::RewardedInterstitialAd>& ad,
                                                             int index) {
  RegisterHandlers(kRewardedInterstitial, ad, index);
}
void AdmobManager::ShowRewardedInterstitalAd(int index, Action _reward, Action _failed) {
  if (lowRam) return PrintStatus(kLowRamLine, false);
  // Without configured units there is no slot to look up, so the call ends here before Show
  // indexes the list.
  if (_RewardedInterstitalAdUnit.empty()) return PrintStatus("_RewardedInterstitalAdUnit is Null", false);
  Show(kRewardedInterstitial, index, std::move(_reward), std::move(_failed));
}
void AdmobManager::DestroyRewarded_InterstitalAd(int index) { Destroy(kRewardedInterstitial, index); }

// ---- app-open ads --------------------------------------------------------------------------------------

void AdmobManager::Start_AppOpen() {
  engine::Ref<AdmobManager> self(this);
  // The token must be kept, as OnDestroy needs it to end the subscription. The handler still
  // checks the reference, so a state change that arrives late does nothing.
  appStateToken_ = ads_sdk::AppStateNotifier::Subscribe([self](ads_sdk::AppState state) {
    if (self) self->OnAppStateChanged(state);
  });
  // The id has to be in place before LoadAppOpenAd below, which reads it for the request.
  _AppOpenAdId = _TestMode ? std::string(kSampleAppOpen) : Trim(_AppOpenAdUnit.ANDROID);
  LoadAppOpenAd();
}

void AdmobManager::LoadAppOpenAd() {
  PrintStatus("Loading app open ad.", false);
  if (lowRam) return PrintStatus(kLowRamLine, false);
  // This function is also the form's reload, so turning CanShowAppOpen off stops the automatic
  // load after an ad closes as well as direct requests.
  if (!CanShowAppOpen) return PrintStatus("CanShowAppOpen =false", false);
  RequestAndLoad(kAppOpen, 0);
}

void AdmobManager::RegisterEventHandlers(const std::shared_ptr<ads_sdk::AppOpenAd>& ad) {
  RegisterHandlers(kAppOpen, ad, 0);
}

void AdmobManager::ShowAppOpenAdIfAvailable() {
  if (AdsController::Instance && AdsController::Instance->_adsRemoved)
    return PrintStatus("Ads Removed Through RemoveAds Function", false);
  if (lowRam) return PrintStatus(kLowRamLine, false);
  if (!CanShowAppOpen) return PrintStatus("CanShowAppOpen =false", false);
  // Never over another full-screen ad: the show would fail and cost a good app-open ad.
  if (FullScreenAdOnScreen()) return PrintStatus("A full-screen ad is on screen, no app-open ad shown", false);
  // A held ad past its lifetime is replaced rather than left holding the loading flag.
  if (_appOpenAd && !isShowingAppopen && !OnScreen(_appOpenAd) && LocalNow() > _expireTime) {
    // Expiry is tested for a held ad that is not on screen, so one being watched is not pulled
    // away when its time runs out.
    PrintStatus("App open ad expired, destroying it", false);
    DestroyAppOpenAd();
    // With the slot empty and the flag down, the Show below takes its not-ready path and sends a
    // new load. With the flag still up, that load would be refused. The fresh ad serves a later
    // call.
    isLoadingAppopenAd = false;
  }
  Show(kAppOpen, 0, nullptr, nullptr);
}

void AdmobManager::OnAppStateChanged(ads_sdk::AppState state) {
  if (lowRam) return PrintStatus(kLowRamLine, false);
  // Left for a page opened just now, and not yet left for (the privacy policy, a review): the
  // return from it is no return to the app.
  if (state == ads_sdk::AppState::Background) {
    // Suppose a page was opened at 100 s. Going to the background at 103 s is within the
    // five-second window and counts as the trip to it. Going at 107 s does not, and neither does
    // leaving again at 104 s, because that opening has already been used up.
    std::optional<double> opened = engine::Application::LastUrlOpenedAt();
    awayAtOwnPage_ = opened && opened != urlLeftFor_ && engine::Time::unscaledTime() - *opened <= kPageLeaveWindow;
    // The opening is recorded even when it was too old to count, so each one is considered for a
    // single departure.
    urlLeftFor_ = opened;
  }
  // Back from an advertiser's page the player clicked: no app-open ad on top of the ad.
  if (state == ads_sdk::AppState::Foreground && std::exchange(backFromAdClick_, false)) {
    // Both marks can be set when the click itself opened a page. Clearing this one too keeps it
    // from suppressing the ad on a later, ordinary return.
    awayAtOwnPage_ = false;
    PrintStatus("Back from an ad click, no app-open ad shown", false);
  } else if (state == ads_sdk::AppState::Foreground && std::exchange(awayAtOwnPage_, false)) {
    PrintStatus("Back from a page the game opened, no app-open ad shown", false);
  } else if (state == ads_sdk::AppState::Foreground && !isShowingAppopen)
    ShowAppOpenAdIfAvailable();
  PrintStatus(std::string("App State changed to : ") + ads_sdk::AppStateName(state), false);
}

void AdmobManager::DestroyAppOpenAd() {
  // An empty slot is left without a log line. The loading flag is not changed, so code that wants
  // a new ad straight afterwards has to lower it first, as the expiry step does.
  if (!_appOpenAd) return;
  _appOpenAd->Destroy();
  _appOpenAd.reset();
  PrintStatus("Destroying app open ad.", false);
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterAdmobManager(engine::reflect::Registry& r) {
  using M = AdmobManager;
  // The names and numbers are written out by hand, so a change to the enum must be repeated here
  // or names from a scene will map to the wrong size.
  r.Enum<BannerAdSize>("BannerAdSize", {{"Banner", 0},
                                        {"MediumRectangle", 1},
                                        {"IABBanner", 2},
                                        {"Leaderboard", 3},
                                        {"adaptiveSize", 4},
                                        {"adaptiveCustomSize_500", 5},
                                        {"collapsible", 6}});
  r.Enum<ads_sdk::AdPosition>("AdPosition", {{"Top", 0},
                                             {"Bottom", 1},
                                             {"TopLeft", 2},
                                             {"TopRight", 3},
                                             {"BottomLeft", 4},
                                             {"BottomRight", 5},
                                             {"Center", 6}});
  // The last field is a result, not a setting: it reads through the read-only AdSize form above
  // and is filled in by LoadAndShow_BannerAd.
  r.Record<_bannerAd>("_bannerAd")
      .Field("ANDROID", &_bannerAd::ANDROID)
      .Field("_AdPosition", &_bannerAd::_AdPosition)
      .Field("adSize", &_bannerAd::adSize)
      .Field("_adsize", &_bannerAd::_adsize);
  r.Record<_InterstitialAd>("_InterstitialAd").Field("ANDROID", &_InterstitialAd::ANDROID);
  r.Record<_RewardedAd>("_RewardedAd").Field("ANDROID", &_RewardedAd::ANDROID);
  r.Record<_RewardedInterstitalAd>("_RewardedInterstitalAd").Field("ANDROID", &_RewardedInterstitalAd::ANDROID);
  r.Record<_appOpen>("_appOpen").Field("ANDROID", &_appOpen::ANDROID);
  // The strings are the names by which fields and methods are found through the registry, so
  // renaming one breaks whatever refers to it, while a C++ member can be renamed freely. Handles
  // and times are exposed for reading. TIMEOUT is const, so its pointer has to be cast; nothing
  // may write through it. The rewarded shows and the two routines are registered through separate
  // bound or starting functions instead of the methods that do the work.
  r.Component<M>("AdmobManager")
      .Field("_UseMediation", &M::_UseMediation)
      .Field("_ExtraErrorLogs", &M::_ExtraErrorLogs)
      .Field("_TestMode", &M::_TestMode)
      .Field("StopShowingAdsOnLowEndDevices", &M::StopShowingAdsOnLowEndDevices)
      .Field("minRamSize_GB", &M::minRamSize_GB)
      .Field("deviceRam", &M::deviceRam)
      .Field("lowRam", &M::lowRam)
      .Field("_bannerViews", &M::_bannerViews)
      .Field("_bannerLoaded", &M::_bannerLoaded)
      .Field("_bannerShowing", &M::_bannerShowing)
      .Field("_BannerAdId", &M::_BannerAdId)
      .Field("_BannerAdUnit", &M::_BannerAdUnit)
      .Field("_interstitialAd", &M::_interstitialAd)
      .Field("InterstitialAdId", &M::InterstitialAdId)
      .Field("isLoadingInterstitialAd", &M::isLoadingInterstitialAd)
      .Field("_InterstitialAdUnit", &M::_InterstitialAdUnit)
      .Field("_rewardedAd", &M::_rewardedAd)
      .Field("RewardedAdId", &M::RewardedAdId)
      .Field("isLoadingRewardedAd", &M::isLoadingRewardedAd)
      .Field("_RewardedAdUnit", &M::_RewardedAdUnit)
      .Field("_rewardedInterstitialAd", &M::_rewardedInterstitialAd)
      .Field("RewardedInterstitialAdId", &M::RewardedInterstitialAdId)
      .Field("isLoadingRewardedInterstitialAd", &M::isLoadingRewardedInterstitialAd)
      .Field("_RewardedInterstitalAdUnit", &M::_RewardedInterstitalAdUnit)
      .FieldAt<TimeSpan>("TIMEOUT", [](M& m) { return const_cast<TimeSpan*>(&m.TIMEOUT); })
      .Field("_expireTime", &M::_expireTime)
      .Field("_appOpenAd", &M::_appOpenAd)
      .Field("_AppOpenAdId", &M::_AppOpenAdId)
      .Field("isShowingAppopen", &M::isShowingAppopen)
      .Field("isLoadingAppopenAd", &M::isLoadingAppopenAd)
      .Field("CanShowAppOpen", &M::CanShowAppOpen)
      .Field("CanShowAppOpenAtStartup", &M::CanShowAppOpenAtStartup)
      .Field("_AppOpenAdUnit", &M::_AppOpenAdUnit)
      .Field("adImpressions", &M::adImpressions)
      .Field("adClicks", &M::adClicks)
      .Field("adPaidMicros", &M::adPaidMicros)
      .Method("GatherConsent", &M::GatherConsent)
      .Method("OpenPrivacyOptions", &M::OpenPrivacyOptions)
      .Method("ResetConsentInformation", &M::ResetConsentInformation)
      .Method("RemoteConfigUpdate", &M::RemoteConfigUpdate)
      .Method("JsonDataUpdate", &M::JsonDataUpdate)
      .Method("Show_BannerAd", &M::Show_BannerAd)
      .Method("Hide_BannerAd", &M::Hide_BannerAd)
      .Method("Destroy_BannerAd", &M::Destroy_BannerAd)
      .Method("LoadAndShow_BannerAd", &M::LoadAndShow_BannerAd)
      .Method("RequestAndLoadInterstitialAd", &M::RequestAndLoadInterstitialAd)
      .Method("ShowInterstitialAd", &M::ShowInterstitialAd)
      .Method("DestroyInterstitialAd", &M::DestroyInterstitialAd)
      .Method("RequestAndLoadRewardedAd", &M::RequestAndLoadRewardedAd)
      .Method("DestroyRewardedlAd", &M::DestroyRewardedlAd)
      .Method("RequestAndLoadRewarded_InterstitalAd", &M::RequestAndLoadRewarded_InterstitalAd)
      .Method("DestroyRewarded_InterstitalAd", &M::DestroyRewarded_InterstitalAd)
      .Method("LoadAppOpenAd", &M::LoadAppOpenAd)
      .Method("ShowAppOpenAdIfAvailable", &M::ShowAppOpenAdIfAvailable)
      .Method("DestroyAppOpenAd", &M::DestroyAppOpenAd)
      .Method("ShowRewardedAd", &M::ShowRewardedAdBound)
      .Method("ShowRewardedInterstitalAd", &M::ShowRewardedInterstitalAdBound)
      .Method("InitiliazeAdUnits", &M::StartInitiliazeAdUnits)
      .Method("ShowAppOpenAtStart", &M::StartShowAppOpenAtStart);
}

}  // namespace game
