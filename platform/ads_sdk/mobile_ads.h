// The mobile ads SDK as the game sees it: initialisation, request configuration, banner views
// and the full-screen formats. On these machines every call is answered by the simulated ad
// network (network.h); its events arrive on the main thread at a frame boundary, never inside
// the call that caused them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ads_sdk {

// A list of handlers; an event raised on a destroyed handle reaches nobody.
template <class... Args>
class Signal {
 public:
  void operator+=(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
  void Invoke(Args... args) const {
    auto handlers = handlers_;  // a handler may subscribe or clear while we run
    for (auto& handler : handlers)
      if (handler) handler(args...);
  }
  void Clear() { handlers_.clear(); }
  std::size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::function<void(Args...)>> handlers_;
};

// What the network says about the answer to one request.
class ResponseInfo {
 public:
  ResponseInfo() = default;
  ResponseInfo(std::string responseId, std::string adapter)
      : responseId_(std::move(responseId)), adapter_(std::move(adapter)) {}
  const std::string& responseId() const { return responseId_; }
  // The mediation adapter that filled the request; empty when none did.
  const std::string& adapter() const { return adapter_; }
  std::string ToString() const;

 private:
  std::string responseId_;
  std::string adapter_;
};

// The error codes the SDK documents. A load fails with one of the load codes, a show of a
// full-screen ad with one of the show codes.
namespace LoadErrorCode {
inline constexpr int InternalError = 0;
inline constexpr int InvalidRequest = 1;
inline constexpr int NetworkError = 2;  // also a load that timed out
inline constexpr int NoFill = 3;
inline constexpr int AppIdMissing = 8;
inline constexpr int MediationNoFill = 9;
inline constexpr int InvalidAdString = 11;
}  // namespace LoadErrorCode
namespace ShowErrorCode {
inline constexpr int InternalError = 0;
inline constexpr int AdReused = 1;  // the ad has already been shown
inline constexpr int NotReady = 2;
inline constexpr int AppNotInForeground = 3;
inline constexpr int MediationShowError = 4;
}  // namespace ShowErrorCode
// Our words for each code; nullptr for a code the SDK does not document.
const char* LoadErrorText(int code);
const char* ShowErrorText(int code);

// An error of a load or a show: a code, a message and the response it came with.
class AdError {
 public:
  AdError() = default;
  AdError(int code, std::string message, ResponseInfo response = {})
      : code_(code), message_(std::move(message)), response_(std::move(response)) {}
  int code() const { return code_; }
  const std::string& message() const { return message_; }
  const ResponseInfo& responseInfo() const { return response_; }
  // The text form: code, domain and message in one line.
  std::string ToString() const;

 private:
  int code_ = 0;
  std::string message_;
  ResponseInfo response_;
};

// Text form of an error that may be missing: empty when there is none.
inline std::string ErrorText(const std::optional<AdError>& error) { return error ? error->ToString() : std::string(); }

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The size of a banner in density-independent pixels.
class AdSize {
 public:
  enum class Kind { Standard, Adaptive };
  static constexpr int FullWidth = -1;  // an adaptive banner as wide as the screen's safe area

  AdSize() = default;
  AdSize(int width, int height, Kind kind = Kind::Standard) : width_(width), height_(height), kind_(kind) {}
  static AdSize Banner() { return {320, 50}; }
  static AdSize MediumRectangle() { return {300, 250}; }
  static AdSize IABBanner() { return {468, 60}; }
  static AdSize Leaderboard() { return {728, 90}; }
  // An anchored adaptive banner for the screen's current orientation: as wide as asked (the
  // width between the screen's safe-area insets for FullWidth), at least 50 dp high and at most the smaller of 90 dp
  // and 15% of the screen's height.
  static AdSize AnchoredAdaptive(int width);

  int width() const { return width_; }
  int height() const { return height_; }
  Kind kind() const { return kind_; }
  std::string ToString() const;
  bool operator==(const AdSize&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  Kind kind_ = Kind::Standard;
};

// A fresh request for one load; carries nothing the game sets.
struct AdRequest {};

enum class Format { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr Format kFormats[] = {Format::Banner, Format::Interstitial, Format::Rewarded,
                                      Format::RewardedInterstitial, Format::AppOpen};
// The scenario language's names: banner, interstitial, rewarded, rewarded_interstitial, app_open.
const char* FormatName(Format format);
std::optional<Format> ParseFormat(const std::string& name);

// What an ad earned, reported by the paid event.
struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  long long valueMicros = 0;
  std::string currencyCode = "USD";
  Precision precision = Precision::Estimated;
};

// Common to every handle: the network counts live handles so tests can prove each one is
// destroyed exactly once.
class Handle {
 public:
  Handle(Format format, std::string unitId);
  virtual ~Handle();
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  Format format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  bool destroyed() const { return destroyed_; }
  // Gone for good: no further event is raised and the handle is not used again.
  void Destroy();

 protected:
  virtual void ClearHandlers() = 0;

 private:
  Format format_;
  std::string unitId_;
  bool destroyed_ = false;
  unsigned long long generation_;
};

class BannerView final : public Handle, public std::enable_shared_from_this<BannerView> {
 public:
  // Creates a view that is not yet loaded.
  static std::shared_ptr<BannerView> Create(const std::string& unitId, const AdSize& size, AdPosition position);
  BannerView(std::string unitId, AdSize size, AdPosition position);

  Signal<> OnLoaded;
  Signal<const AdError&> OnLoadFailed;
  Signal<> OnAdImpressionRecorded;
  Signal<> OnAdClicked;
  Signal<const AdValue&> OnAdPaid;

  // One of the two events follows; a loaded view is on screen unless it was hidden.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();

  const AdSize& size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const { return loaded_; }
  bool hidden() const { return hidden_; }
  bool onScreen() const { return loaded_ && !hidden_ && !destroyed(); }
  int impressions() const { return impressions_; }
  int clicks() const { return clicks_; }

 private:
  friend class Network;
  void ClearHandlers() override;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool hidden_ = false;
  bool impressionDue_ = false;  // loaded while hidden: counted when first on screen
  int impressions_ = 0;
  int clicks_ = 0;
  unsigned long long loadSerial_ = 0;  // the latest load or refresh; older answers are dropped
};

// The reward a rewarded format reports; the game uses neither field.
struct Reward {
  std::string type = "coins";
  double amount = 1;
};

// An ad of one of the full-screen formats, as the load completion hands it over.
class FullScreenAd : public Handle, public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(Format format, std::string unitId);

  Signal<> OnOpened;
  Signal<> OnClosed;
  Signal<const std::optional<AdError>&> OnShowFailed;
  Signal<> OnAdImpressionRecorded;
  Signal<> OnAdClicked;
  Signal<const AdValue&> OnAdPaid;

  // No for an ad that was shown already, destroyed, past its validity, or that the network no
  // longer serves; an ad found not servable stays so, as an expired ad does.
  bool CanShow() const;
  bool shown() const { return shown_; }
  const ResponseInfo& GetResponseInfo() const { return response_; }
  // Seconds of real time since the ad was loaded (advanced by the scenario command `ads age`).
  double age() const;
  // Past the network's validity for its format or unit.
  bool expired() const;
  // Where a click takes the player.
  const std::string& clickUrl() const { return clickUrl_; }

 protected:
  void ShowWithReward(std::function<void(Reward)> onReward);

 private:
  friend class Network;
  void ClearHandlers() override;
  bool shown_ = false;
  bool openNow_ = false;  // between its opened and closed events
  mutable bool stale_ = false;
  std::function<void(Reward)> onReward_;
  ResponseInfo response_;
  double loadedAt_ = 0;
  double ageAdded_ = 0;
  std::string clickUrl_;
};

template <class Ad>
using LoadCompletion = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class InterstitialAd final : public FullScreenAd {
 public:
  InterstitialAd(std::string unitId) : FullScreenAd(Format::Interstitial, std::move(unitId)) {}
  // Exactly one later call of completion: with an ad, with an error, or with neither.
  static void Load(const std::string& unitId, const AdRequest& request, LoadCompletion<InterstitialAd> completion);
  void Show() { ShowWithReward(nullptr); }
};

class RewardedAd final : public FullScreenAd {
 public:
  RewardedAd(std::string unitId) : FullScreenAd(Format::Rewarded, std::move(unitId)) {}
  static void Load(const std::string& unitId, const AdRequest& request, LoadCompletion<RewardedAd> completion);
  // onReward runs when the viewer has earned the reward, just before the closed event.
  void Show(std::function<void(Reward)> onReward) { ShowWithReward(std::move(onReward)); }
};

class RewardedInterstitialAd final : public FullScreenAd {
 public:
  RewardedInterstitialAd(std::string unitId) : FullScreenAd(Format::RewardedInterstitial, std::move(unitId)) {}
  static void Load(const std::string& unitId, const AdRequest& request,
                   LoadCompletion<RewardedInterstitialAd> completion);
  void Show(std::function<void(Reward)> onReward) { ShowWithReward(std::move(onReward)); }
};

class AppOpenAd final : public FullScreenAd {
 public:
  AppOpenAd(std::string unitId) : FullScreenAd(Format::AppOpen, std::move(unitId)) {}
  static void Load(const std::string& unitId, const AdRequest& request, LoadCompletion<AppOpenAd> completion);
  void Show() { ShowWithReward(nullptr); }
};

// What initialisation reports: every mediation adapter and its state, in the network's order.
enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
};
class InitializationStatus {
 public:
  explicit InitializationStatus(std::vector<std::pair<std::string, AdapterStatus>> adapters)
      : adapters_(std::move(adapters)) {}
  const std::vector<std::pair<std::string, AdapterStatus>>& adapters() const { return adapters_; }

 private:
  std::vector<std::pair<std::string, AdapterStatus>> adapters_;
};

// Applies to every later ad request; an unset tag is left to the network.
struct RequestConfiguration {
  std::optional<bool> childDirectedTreatment;
  std::optional<bool> underAgeOfConsent;
  std::string ToString() const;
};

class MobileAds {
 public:
  // One later call with the status, or with none when initialisation failed.
  static void Initialize(std::function<void(std::optional<InitializationStatus>)> completion);
  static void SetRequestConfiguration(const RequestConfiguration& configuration);
  // Only meaningful on the other mobile platform; kept so the client can state its wish.
  static void SetPauseAppOnBackground(bool pause);
  // Ad events on the main thread (the only way this network delivers them).
  static void SetRaiseEventsOnMainThread(bool on);
};

}  // namespace ads_sdk
