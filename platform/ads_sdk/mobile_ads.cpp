// The SDK calls, each handed to the simulated network.
#include "mobile_ads.h"

#include <algorithm>

#include <fmt/format.h>

#include "network.h"
#include "platform/engine/device.h"
#include "platform/engine/time.h"

namespace ads_sdk {

// Forwards the SDK's public calls to the one Network instance and keeps here what a handle needs
// for itself: its destroyed, shown and stale flags, its handlers and a banner's hidden state. A
// full-screen load goes through LoadFormat, which gives the network a factory for the concrete ad
// type and casts the answer back; a later show goes through ShowWithReward. A handle registers
// with the network when built and is signed off by Destroy, not by its destructor, so the owner
// has to call Destroy before dropping the last reference. The remaining functions turn sizes,
// codes and states into text.
std::string ResponseInfo::ToString() const {
  if (responseId_.empty()) return "Response ID: none";
  return fmt::format("Response ID: {}, Adapter: {}", responseId_, adapter_.empty() ? "none" : adapter_);
}

std::string AdError::ToString() const {
  return fmt::format("Code: {}, Message: {}, Domain: simulated-ads", code_, message_);
}

namespace {

// The insets are summed in pixels and converted once. A negative inset counts as zero, and the
// result is at least 1 dp even when the insets cover the whole width.
float SafeWidthDp() {
  engine::SafeInsets insets = engine::Screen::insetsInPixels();
  float sides = std::max(insets.left, 0.0f) + std::max(insets.right, 0.0f);
  return std::max(engine::Screen::widthDp() - engine::Screen::PixelsToDp(sides), 1.0f);
}

}  // namespace

// FullWidth is -1, so it has to be told apart before the clamp: any other width below 1 becomes 1.
// Both results are cut to whole dp, so a safe width of 411.4 gives 411, and a screen 800 dp high
// gives 120, held to 90.
AdSize AdSize::AnchoredAdaptive(int width) {
  // The full width is the safe area's: the banner is laid inside the screen's insets.
  int w = width == FullWidth ? static_cast<int>(SafeWidthDp()) : std::max(width, 1);
  // At least 50 dp, at most 90 dp and never more than 15% of the screen's height (390 dp: 58).
  int h = std::clamp(static_cast<int>(engine::Screen::kHeightDp * 15 / 100), 50, 90);
  return {w, h, Kind::Adaptive};
}

// An unlisted code such as 4 gives nullptr, so callers test the result before making a std::string
// of it, as Network::Decide does.
const char* LoadErrorText(int code) {
  switch (code) {
    case LoadErrorCode::InternalError:
      return "Internal error.";
    case LoadErrorCode::InvalidRequest:
      return "Invalid request.";
    case LoadErrorCode::NetworkError:
      return "Network error.";
    case LoadErrorCode::NoFill:
      return "No fill.";
    case LoadErrorCode::AppIdMissing:
      return "The app id is missing.";
    case LoadErrorCode::MediationNoFill:
      return "No mediation network filled the request.";
    case LoadErrorCode::InvalidAdString:
      return "The ad string is not valid.";
  }
  return nullptr;
}

// The numbers overlap with the load codes: 3 means no fill for a load but not in the foreground
// for a show, so the caller must know which kind of error it holds.
const char* ShowErrorText(int code) {
  switch (code) {
    case ShowErrorCode::InternalError:
      return "The ad could not be shown.";
    case ShowErrorCode::AdReused:
      return "The ad has already been shown.";
    case ShowErrorCode::NotReady:
      return "The ad is not ready.";
    case ShowErrorCode::AppNotInForeground:
      return "The app is not in the foreground.";
    case ShowErrorCode::MediationShowError:
      return "The mediation network could not show the ad.";
  }
  return nullptr;
}

// A standard banner reads "320x50"; an adaptive one adds its kind, as in "360x58 adaptive".
std::string AdSize::ToString() const {
  return fmt::format("{}x{}{}", width_, height_, kind_ == Kind::Adaptive ? " adaptive" : "");
}

const char* FormatName(Format format) {
  switch (format) {
    case Format::Banner:
      return "banner";
    case Format::Interstitial:
      return "interstitial";
    case Format::Rewarded:
      return "rewarded";
    case Format::RewardedInterstitial:
      return "rewarded_interstitial";
    case Format::AppOpen:
      return "app_open";
  }
  return "?";
}

// Compares with FormatName over kFormats, so both directions share one spelling and a new format
// must be added to that array. The match is exact: "Banner" gives nullopt.
std::optional<Format> ParseFormat(const std::string& name) {
  for (Format f : kFormats)
    if (name == FormatName(f)) return f;
  return std::nullopt;
}

// ---- handles ---------------------------------------------------------------------------------

Handle::Handle(Format format, std::string unitId)
    : format_(format), unitId_(std::move(unitId)), generation_(Network::Instance().generation()) {
  // The generation taken above lets the network ignore a later Destroy of this handle if a Reset
  // came in between.
  Network::Instance().HandleCreated(format_);
}

// Leaves the live count alone: a handle dropped without Destroy still shows up in
// Network::LiveHandles.
Handle::~Handle() = default;

void Handle::Destroy() {
  // Told before the flag changes, so a second call arrives with destroyed_ already true and is
  // counted as a double destroy instead of lowering the live count again.
  Network::Instance().HandleDestroyed(format_, generation_, destroyed_);
  if (destroyed_) return;
  destroyed_ = true;
  // Signal::Invoke walks a copy, so if a handler calls Destroy, the other handlers of that same
  // event still run.
  ClearHandlers();
}

// LoadAd and Show call shared_from_this, which throws unless a shared_ptr already owns the view.
std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, const AdSize& size, AdPosition position) {
  return std::make_shared<BannerView>(unitId, size, position);
}

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : Handle(Format::Banner, std::move(unitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed()) return;
  Network::Instance().LoadBanner(shared_from_this());
}
void BannerView::Show() {
  if (destroyed()) return;
  // Cleared first because BannerShown asks onScreen(). An impression still due from a load made
  // while hidden is raised inside this call.
  hidden_ = false;
  Network::Instance().BannerShown(shared_from_this());
}
void BannerView::Hide() {
  // Only the flag changes: refreshes go on, and one filled while hidden leaves its impression due
  // until Show.
  if (!destroyed()) hidden_ = true;
}
void BannerView::ClearHandlers() {
  OnLoaded.Clear();
  OnLoadFailed.Clear();
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
  OnAdPaid.Clear();
}

FullScreenAd::FullScreenAd(Format format, std::string unitId) : Handle(format, std::move(unitId)) {}

// An age equal to the validity is still good. The configuration is read on each call, so a change
// to it also affects ads already loaded.
bool FullScreenAd::expired() const { return age() > Network::Instance().config.For(format(), unitId()).validity; }

// The stale mark is set only when someone asks, and is never taken back here: an ad once found
// unservable stays refused even if the configuration changes again. Another open ad or a
// backgrounded app is not looked at; Network::Show refuses those.
bool FullScreenAd::CanShow() const {
  if (!Network::Instance().config.For(format(), unitId()).showable || expired()) stale_ = true;
  return !destroyed() && !shown_ && !stale_;
}

// With a load at 100 s, a clock at 130 s and 3600 s added by Network::AddAge, the age is 3630 s.
double FullScreenAd::age() const { return engine::Time::unscaledTime() - loadedAt_ + ageAdded_; }

void FullScreenAd::ShowWithReward(std::function<void(Reward)> onReward) {
  if (destroyed()) return;
  Network::Instance().Show(shared_from_this(), std::move(onReward));
}

void FullScreenAd::ClearHandlers() {
  OnOpened.Clear();
  OnClosed.Clear();
  OnShowFailed.Clear();
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
  OnAdPaid.Clear();
  // The reward callback goes too, releasing whatever it captured.
  onReward_ = nullptr;
}

namespace {
// The cast back to Ad holds because the ad comes from the factory below, which builds exactly that
// type; a null ad stays null. The unit id is captured by value since the factory runs in a later
// frame.
template <class Ad>
void LoadFormat(Format format, const std::string& unitId, LoadCompletion<Ad> completion) {
  Network::Instance().LoadFullScreen(
      format, unitId,
      [completion = std::move(completion)](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        if (completion) completion(std::static_pointer_cast<Ad>(ad), std::move(error));
      },
      [unitId] { return std::static_pointer_cast<FullScreenAd>(std::make_shared<Ad>(unitId)); });
}
}  // namespace

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCompletion<InterstitialAd> completion) {
  // The format argument picks the configuration and counters, while the type's constructor sets
  // format(), so the two must agree.
  LoadFormat<InterstitialAd>(Format::Interstitial, unitId, std::move(completion));
}
void RewardedAd::Load(const std::string& unitId, const AdRequest&, LoadCompletion<RewardedAd> completion) {
  LoadFormat<RewardedAd>(Format::Rewarded, unitId, std::move(completion));
}
void RewardedInterstitialAd::Load(const std::string& unitId, const AdRequest&,
                                  LoadCompletion<RewardedInterstitialAd> completion) {
  LoadFormat<RewardedInterstitialAd>(Format::RewardedInterstitial, unitId, std::move(completion));
}
void AppOpenAd::Load(const std::string& unitId, const AdRequest&, LoadCompletion<AppOpenAd> completion) {
  LoadFormat<AppOpenAd>(Format::AppOpen, unitId, std::move(completion));
}

// ---- SDK-wide calls ------------------------------------------------------------------------------

std::string RequestConfiguration::ToString() const {
  // Unset and false are different answers, so the optional is tested before its value.
  auto tag = [](const std::optional<bool>& v) { return v ? (*v ? "true" : "false") : "unset"; };
  return fmt::format("child-directed={} under-age-of-consent={}", tag(childDirectedTreatment), tag(underAgeOfConsent));
}

void MobileAds::Initialize(std::function<void(std::optional<InitializationStatus>)> completion) {
  Network::Instance().Initialize(std::move(completion));
}
void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  // Kept in the record, so a Network::Reset clears it.
  Network::Instance().record.requestConfiguration = configuration;
}
void MobileAds::SetPauseAppOnBackground(bool pause) { Network::Instance().record.pauseAppOnBackground = pause; }
void MobileAds::SetRaiseEventsOnMainThread(bool on) { Network::Instance().record.eventsOnMainThread = on; }

// ---- consent and app state -------------------------------------------------------------------------

bool ConsentInformation::CanRequestAds() { return Network::Instance().CanRequestAds(); }
ConsentStatus ConsentInformation::GetConsentStatus() { return Network::Instance().consentStatus(); }
PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
  return Network::Instance().privacyOptions();
}
const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Required:
      return "required";
    case ConsentStatus::NotRequired:
      return "not-required";
    case ConsentStatus::Obtained:
      return "obtained";
    // Unknown shares the return below with any value outside the enum.
    case ConsentStatus::Unknown:
      break;
  }
  return "unknown";
}
const char* PrivacyOptionsName(PrivacyOptionsRequirementStatus status) {
  switch (status) {
    case PrivacyOptionsRequirementStatus::Required:
      return "required";
    case PrivacyOptionsRequirementStatus::NotRequired:
      return "not-required";
    case PrivacyOptionsRequirementStatus::Unknown:
      break;
  }
  return "unknown";
}
void ConsentInformation::Update(const ConsentRequestParameters& parameters, ConsentCallback completion) {
  Network::Instance().UpdateConsent(parameters, std::move(completion));
}
void ConsentInformation::Reset() { Network::Instance().ResetConsent(); }
void ConsentForm::LoadAndShowIfRequired(ConsentCallback completion) {
  Network::Instance().ShowConsentForm(std::move(completion));
}
void ConsentForm::ShowPrivacyOptions(ConsentCallback completion) {
  Network::Instance().ShowPrivacyForm(std::move(completion));
}

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }
int AppStateNotifier::Subscribe(Handler handler) { return Network::Instance().SubscribeAppState(std::move(handler)); }
void AppStateNotifier::Unsubscribe(int token) { Network::Instance().UnsubscribeAppState(token); }
// Queued for a later frame, whereas NotifyNow runs the subscribers before it returns and overrides
// changes still queued.
void AppStateNotifier::Notify(AppState state) { Network::Instance().NotifyAppState(state); }
void AppStateNotifier::NotifyNow(AppState state) { Network::Instance().NotifyAppStateNow(state); }

}  // namespace ads_sdk
