// The simulated ad network behind the SDK stand-in: how it answers loads, shows, consent and
// initialisation (set from a JSON file with --ads and by the scenario commands `ads`,
// `consent`, `mobileads`), and what it was asked, for tests. The fields are documented in
// docs/ads-network.md.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app_state.h"
#include "consent.h"
#include "mobile_ads.h"

namespace ads_sdk {

enum class LoadAnswer { Fill, Error, Empty, Never };
// The settings' words for the answers: fill, error, empty, never.
std::optional<LoadAnswer> ParseLoadAnswer(const std::string& word);

// How the network answers requests for one format, or for one ad unit (NetworkConfig::units).
struct FormatBehaviour {
  LoadAnswer load = LoadAnswer::Fill;
  double loadAfter = 0.5;  // seconds of real time from the request to the answer
  int errorCode = LoadErrorCode::NoFill;
  std::string errorMessage;  // empty: the code's own text
  double fillRate = 1;       // the share of `fill` answers that fill (drawn from the seed); the rest get no fill
  double timeout = 30;       // a load not answered by then fails with a network error
  double validity = 3600;    // seconds after its load that an ad may still be shown
  bool showable = true;      // held ads can be shown
  bool showOk = true;        // a show opens (else it fails with showErrorCode)
  int showErrorCode = ShowErrorCode::InternalError;
  std::string showErrorMessage;  // empty: the code's own text
  long long paidMicros = 1000;   // what one impression earns, in millionths of a dollar
  double refresh = 0;            // banners: seconds between refreshes of a loaded banner; 0 for none
  // The ad unit's frequency cap: past capImpressions impressions of one unit within capSeconds,
  // its loads answer no fill. 0 impressions: no cap.
  int capImpressions = 0;
  double capSeconds = 0;
};
// Real ad units refresh every 30 to 120 seconds, or not at all (0).
inline constexpr double kMinRefresh = 30, kMaxRefresh = 120;
inline constexpr const char* kRefreshExpected = "expected 0 (no refresh) or seconds from 30 to 120";
inline bool ValidRefresh(double seconds) { return seconds == 0 || (seconds >= kMinRefresh && seconds <= kMaxRefresh); }

struct ViewerBehaviour {
  bool reward = true;             // earns the reward of a rewarded format
  bool rewardAfterClose = false;  // the reward comes just after the closed event, not just before
  double closeAfter = 3;          // seconds of real time from opened to closed
  bool click = false;             // clicks every full-screen ad it sees
  double clickAfter = 1;          // seconds from opened to the click
  double returnAfter = 5;         // seconds from a click (the app in the background) to the return
};

// Where the device is, for consent: in the EEA the consent form is required.
enum class Region { EEA, Other };

struct ConsentBehaviour {
  bool canRequest = true;  // consent given earlier: ads can be requested from the start
  bool updateOk = true;
  double updateAfter = 0.2;
  bool formOk = true;
  double formAfter = 0.5;
  bool afterForm = true;  // the answer in a form handled without error (consent form, privacy options)
  bool privacyFormOk = true;
  double privacyFormAfter = 0.2;
  std::string errorMessage = "Consent service unavailable.";
  Region region = Region::EEA;  // the device's own; a listed test device's debug geography takes its place
  bool testDevice = true;       // the device is one of the request's listed test devices
};

// A mediation adapter: its state at initialisation, and its own fill and latency. The network
// asks the ready ones in order; the first that fills answers.
struct MediationAdapter {
  std::string name;
  AdapterState state = AdapterState::Ready;
  double fillRate = 1;
  double latency = 0;  // seconds added to the format's delay when this adapter is asked
};

struct InitBehaviour {
  bool status = true;  // false: the completion carries no status
  double after = 0.3;
  std::vector<MediationAdapter> adapters{{"SimulatedNetworkAdapter"}};
};

struct NetworkConfig {
  NetworkConfig() { of(Format::AppOpen).validity = 4 * 3600; }
  std::array<FormatBehaviour, 5> formats{};
  // Changes that apply to one ad unit only, on top of its format's behaviour, in order.
  std::map<std::string, std::vector<std::function<void(FormatBehaviour&)>>> units;
  ViewerBehaviour viewer;
  ConsentBehaviour consent;
  InitBehaviour init;
  FormatBehaviour& of(Format format) { return formats[static_cast<std::size_t>(format)]; }
  const FormatBehaviour& of(Format format) const { return formats[static_cast<std::size_t>(format)]; }
  // The behaviour for one unit of a format.
  FormatBehaviour For(Format format, const std::string& unitId) const;
};

// What the network was asked, and what it reported.
struct NetworkRecord {
  std::array<int, 5> loads{};
  std::array<std::string, 5> lastUnit{};
  std::array<std::string, 5> lastAdapter{};   // the adapter of the last fill
  std::array<bool, 5> lastNonPersonalised{};  // the last load request asked for limited, non-personalised ads
  std::array<int, 5> capped{};                // loads answered no fill by the unit's frequency cap
  std::array<int, 5> shows{};
  std::array<int, 5> timeouts{};
  std::array<int, 5> impressions{};
  std::array<int, 5> clicks{};
  std::array<long long, 5> paidMicros{};
  std::string lastClickUrl;
  int clickReturns = 0;    // returns from an advertiser's page (each reported as a foreground)
  int overlaps = 0;        // shows refused because another full-screen ad was open
  int mostOpenAtOnce = 0;  // counted over every live ad at each opening: never more than 1
  std::optional<RequestConfiguration> requestConfiguration;
  int initializeCalls = 0;
  int consentUpdates = 0;
  std::optional<ConsentRequestParameters> lastConsentParameters;
  int consentForms = 0;
  int privacyForms = 0;
  int consentResets = 0;
  int rewardsEarned = 0;
  std::optional<bool> pauseAppOnBackground;
  std::optional<bool> eventsOnMainThread;
};

// A front end that puts the network's ads and forms on screen. It is told what opens and
// closes; by returning true from TakeAd or TakeForm it takes the viewer's place, and the
// player closes the ad (close(earned)) or answers the form (answer(consented)) instead of the
// simulated viewer's timings. Every call comes at a frame boundary, on the main thread.
enum class FormKind { Consent, PrivacyOptions };
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Clicks reach the network through Network::Click and Network::ClickBanner.
  virtual bool TakeAd(const std::shared_ptr<FullScreenAd>& ad, std::function<void(bool earned)> close) = 0;
  virtual void AdClosed(const FullScreenAd& ad) = 0;
  virtual bool TakeForm(FormKind kind, std::function<void(bool consented)> answer) = 0;
  virtual void FormClosed(FormKind kind) = 0;
};

class Network {
 public:
  static Network& Instance();

  // Back to the defaults, with nothing recorded and no live handle or subscriber.
  void Reset();

  NetworkConfig config;
  NetworkRecord record;

  // Draws for fill rates come from this seed (the run's --seed).
  void Seed(std::uint64_t seed) { rng_.seed(seed); }

  // The app's state as the network sees it: in the background after a click until the
  // return; a show then fails with "app not in foreground".
  bool foreground() const { return foreground_; }
  // The full-screen ad open now, if any (never two at once).
  std::shared_ptr<FullScreenAd> OpenAd() const { return openAd_.lock(); }
  // A click on an open full-screen ad or on a banner on screen: the click event, the
  // advertiser's page through the platform's browser, the app in the background and, after
  // the viewer's return delay, back in the foreground. False when there was nothing to click.
  bool Click(const std::shared_ptr<FullScreenAd>& ad);
  bool ClickBanner(const std::shared_ptr<BannerView>& view);
  // Adds seconds to the age of every held full-screen ad of a format (nullopt: every format).
  void AddAge(std::optional<Format> format, double seconds);
  ConsentStatus consentStatus() const;
  PrivacyOptionsRequirementStatus privacyOptions() const;
  bool CanRequestAds() const;
  // Consent refused in a form still allows ads: limited ones, not personalised.
  bool NonPersonalised() const { return limitedAds_; }
  void ResetConsent();

  // Handles created and not yet destroyed, by format and in all.
  int LiveHandles() const;
  int LiveHandles(Format format) const;
  int DoubleDestroys() const { return doubleDestroys_; }

  // ---- used by the SDK stand-in ----------------------------------------------------------
  unsigned long long generation() const { return generation_; }
  void HandleCreated(Format format);
  void HandleDestroyed(Format format, unsigned long long generation, bool twice);
  // Runs fn at the first frame boundary `seconds` of real time from now (the next one for 0).
  void Deliver(double seconds, std::string label, std::function<void()> fn);
  std::string NextResponseId();
  void LoadBanner(const std::shared_ptr<BannerView>& view);
  // A banner put back on screen: an impression still due is counted now.
  void BannerShown(const std::shared_ptr<BannerView>& view);
  void LoadFullScreen(Format format, const std::string& unitId,
                      std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> complete,
                      std::function<std::shared_ptr<FullScreenAd>()> make);
  void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward);
  void Initialize(std::function<void(std::optional<InitializationStatus>)> completion);
  void UpdateConsent(const ConsentRequestParameters& parameters, ConsentCallback completion);
  void ShowConsentForm(ConsentCallback completion);
  void ShowPrivacyForm(ConsentCallback completion);
  int SubscribeAppState(AppStateNotifier::Handler handler);
  void UnsubscribeAppState(int token);
  void NotifyAppState(AppState state);
  void NotifyAppStateNow(AppState state);

  // The front end that shows ads and forms (nullptr: none); kept across Reset.
  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
  // Banner views of this run that are loaded, not hidden and not destroyed, in load order.
  std::vector<std::shared_ptr<BannerView>> BannersOnScreen() const;

 private:
  void Close(const std::shared_ptr<FullScreenAd>& ad, bool earned);
  void CloseWhenBack(const std::shared_ptr<FullScreenAd>& ad, bool earned);
  void LeaveForAdvertiser(const std::string& url);
  void TellAppState(AppState state);
  void BannerImpression(const std::shared_ptr<BannerView>& view, const FormatBehaviour& behaviour);
  // How a load is answered: after how long, with which error (none: filled) and by which adapter.
  struct Outcome {
    double after = 0;
    std::optional<AdError> error;
    bool empty = false;
    std::string adapter;
  };
  std::optional<Outcome> Decide(Format format, const std::string& unitId, const FormatBehaviour& behaviour);
  void Impression(Format format, const std::string& unitId, const FormatBehaviour& behaviour,
                  const std::function<void(const AdValue&)>& paid);
  // The request as the network receives it: counted, its unit and whether it is non-personalised kept.
  void Received(Format format, const std::string& unitId);
  bool Capped(const std::string& unitId, const FormatBehaviour& behaviour);
  std::map<std::string, std::vector<double>> impressionTimes_;  // by unit, for frequency caps
  bool limitedAds_ = false;
  void BannerLoad(const std::shared_ptr<BannerView>& view, bool refresh);
  std::mt19937_64 rng_{0};
  bool foreground_ = true;
  std::weak_ptr<FullScreenAd> openAd_;
  std::vector<std::weak_ptr<FullScreenAd>> fullScreen_;
  bool consentUpdated_ = false;
  bool consentRequiredHere_ = true;
  void AnswerForm(FormKind kind, const ConsentCallback& completion, std::optional<FormError> error,
                  std::optional<bool> consented);
  Presenter* presenter_ = nullptr;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::array<int, 5> live_{};
  int doubleDestroys_ = 0;
  unsigned long long generation_ = 1;
  unsigned long long responseCounter_ = 0;
  unsigned long long fillCounter_ = 0;
  int nextToken_ = 1;
  std::map<int, AppStateNotifier::Handler> appStateHandlers_;
  unsigned long long appStateChanges_ = 0;  // told so far, in order
  unsigned long long toldNowAt_ = 0;        // the last change told at once: earlier ones are stale
};

}  // namespace ads_sdk
