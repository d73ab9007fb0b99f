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
#include <string>
#include <vector>

#include "app_state.h"
#include "consent.h"
#include "mobile_ads.h"

namespace ads_sdk {

enum class LoadAnswer { Fill, Error, Empty, Never };
// The settings' words for the answers: fill, error, empty, never.
std::optional<LoadAnswer> ParseLoadAnswer(const std::string& word);

struct FormatBehaviour {
  LoadAnswer load = LoadAnswer::Fill;
  double loadAfter = 0.5;  // seconds of real time from the request to the answer
  int errorCode = 3;
  std::string errorMessage = "No fill.";
  bool showable = true;  // held ads of the format can be shown
  bool showOk = true;    // a show opens (else it fails)
  std::string showErrorMessage = "The ad could not be shown.";
};

struct ViewerBehaviour {
  bool reward = true;     // earns the reward of a rewarded format, just before closing
  double closeAfter = 3;  // seconds of real time from opened to closed
};

struct ConsentBehaviour {
  bool canRequest = true;  // what "can ads be requested" answers now (consent given earlier)
  bool updateOk = true;
  double updateAfter = 0.2;
  bool formOk = true;
  double formAfter = 0.5;
  bool afterForm = true;  // the answer once the form has been handled without error
  bool privacyFormOk = true;
  double privacyFormAfter = 0.2;
  std::string errorMessage = "Consent service unavailable.";
};

struct InitBehaviour {
  bool status = true;  // false: the completion carries no status
  double after = 0.3;
  std::vector<std::pair<std::string, AdapterState>> adapters{{"SimulatedNetworkAdapter", AdapterState::Ready}};
};

struct NetworkConfig {
  std::array<FormatBehaviour, 5> formats{};
  ViewerBehaviour viewer;
  ConsentBehaviour consent;
  InitBehaviour init;
  FormatBehaviour& of(Format format) { return formats[static_cast<std::size_t>(format)]; }
  const FormatBehaviour& of(Format format) const { return formats[static_cast<std::size_t>(format)]; }
};

// What the network was asked.
struct NetworkRecord {
  std::array<int, 5> loads{};
  std::array<std::string, 5> lastUnit{};
  std::array<int, 5> shows{};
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
  int appStateSubscribers() const { return static_cast<int>(appStateHandlers_.size()); }

  // The front end that shows ads and forms (nullptr: none); kept across Reset.
  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
  // Banner views of this run that are loaded, not hidden and not destroyed, in load order.
  std::vector<std::shared_ptr<BannerView>> BannersOnScreen() const;

 private:
  void Close(const std::shared_ptr<FullScreenAd>& ad, bool earned);
  void AnswerForm(FormKind kind, const ConsentCallback& completion, std::optional<FormError> error,
                  std::optional<bool> consented);
  Presenter* presenter_ = nullptr;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::array<int, 5> live_{};
  int doubleDestroys_ = 0;
  unsigned long long generation_ = 1;
  unsigned long long responseCounter_ = 0;
  int nextToken_ = 1;
  std::map<int, AppStateNotifier::Handler> appStateHandlers_;
};

}  // namespace ads_sdk
