// The simulated ad network: answers on the main thread at frame boundaries, and the record of
// what it was asked and what it reported.
#include "network.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include <fmt/format.h>

#include "platform/engine/device.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace ads_sdk {

namespace {
// Answers the SDK's calls with callbacks posted to the engine's world, and counts what was asked
// and reported. A load is counted, decided at once by Decide, and then delivered after its delay
// or turned into a timeout. A show claims the single open slot, opens, records its impression and
// is closed by the presenter if that takes the ad, otherwise by the simulated viewer. Delayed work
// goes through Deliver, which drops it once Reset has begun a new generation. Handlers may destroy
// their own ad, so destroyed() is tested again between events.
std::size_t At(Format format) { return static_cast<std::size_t>(format); }
bool Rewarded(Format format) { return format == Format::Rewarded || format == Format::RewardedInterstitial; }
double Now() { return engine::Time::unscaledTime(); }
// A unit id is scene data: percent-encoded, it stays one value of the advertiser's address.
std::string QueryValue(const std::string& text) {
  std::string out;
  // Read as unsigned because std::isalnum is undefined for negative values. Each byte outside the
  // kept set becomes a percent sign and two hex digits: "a b&c" gives "a%20b%26c".
  for (unsigned char ch : text) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~' || ch == '/')
      out += static_cast<char>(ch);
    else
      out += fmt::format("%{:02X}", ch);
  }
  return out;
}
}  // namespace

Network& Network::Instance() {
  static Network network;
  return network;
}

// Starts a new run. The presenter, the subscription token counter and the two app state counters
// are left as they are, so a token from an earlier run cannot remove a handler of this one.
void Network::Reset() {
  config = {};
  record = {};
  live_ = {};
  doubleDestroys_ = 0;
  // This also disarms callbacks already queued, since Deliver compares generations before running
  // them.
  ++generation_;  // handles of an earlier run no longer count
  responseCounter_ = 0;
  fillCounter_ = 0;
  appStateHandlers_.clear();
  banners_.clear();
  fullScreen_.clear();
  openAd_.reset();
  foreground_ = true;
  consentUpdated_ = false;
  consentRequiredHere_ = true;
  limitedAds_ = false;
  impressionTimes_.clear();
  // A fixed seed makes the same sequence of loads draw the same fills in each run.
  rng_.seed(0);
}

// Works on a copy of the format's behaviour and applies the unit's changes in order, so a later
// change to the same field wins. A unit without an entry gets the format's behaviour as it stands.
FormatBehaviour NetworkConfig::For(Format format, const std::string& unitId) const {
  FormatBehaviour behaviour = of(format);
  if (auto unit = units.find(unitId); unit != units.end())
    for (auto& change : unit->second) change(behaviour);
  return behaviour;
}

std::vector<std::shared_ptr<BannerView>> Network::BannersOnScreen() const {
  std::vector<std::shared_ptr<BannerView>> shown;
  for (auto& weak : banners_)
    if (auto view = weak.lock(); view && view->onScreen()) shown.push_back(view);
  return shown;
}

int Network::LiveHandles() const { return std::accumulate(live_.begin(), live_.end(), 0); }
int Network::LiveHandles(Format format) const { return live_[At(format)]; }

void Network::HandleCreated(Format format) { live_[At(format)]++; }

void Network::HandleDestroyed(Format format, unsigned long long generation, bool twice) {
  // Tested before anything is counted: Reset has set the counts to zero, and a handle from before
  // it would otherwise take one to -1.
  if (generation != generation_) return;
  if (twice) {
    doubleDestroys_++;
    return;
  }
  live_[At(format)]--;
}

// Callers rely on this never running fn inline, so they can finish changing state first. The
// generation is the one at the time of the call, and without a world the callback is dropped, not
// run.
void Network::Deliver(double seconds, std::string label, std::function<void()> fn) {
  engine::World* world = engine::World::CurrentOrNull();
  if (!world) return;  // no frame loop, so nobody to answer
  auto generation = generation_;
  auto guarded = [this, generation, fn = std::move(fn)] {
    if (generation == generation_) fn();  // answers of an earlier run are dropped
  };
  // A delay of zero or less is posted without a timer.
  if (seconds > 0)
    world->PostAfterRealtime(seconds, std::move(label), std::move(guarded));
  else
    world->Post(std::move(label), std::move(guarded));
}

std::optional<LoadAnswer> ParseLoadAnswer(const std::string& word) {
  if (word == "fill") return LoadAnswer::Fill;
  if (word == "error") return LoadAnswer::Error;
  if (word == "empty") return LoadAnswer::Empty;
  if (word == "never") return LoadAnswer::Never;
  return std::nullopt;
}

// Used for failed requests; filled ads take their "sim-ad-" numbers from a separate counter when
// they are delivered.
std::string Network::NextResponseId() { return fmt::format("sim-{}", ++responseCounter_); }

// ---- loads ---------------------------------------------------------------------------------------

void Network::Received(Format format, const std::string& unitId) {
  // Counted on arrival, so loads that later fail or time out are included, and so is each banner
  // refresh.
  record.loads[At(format)]++;
  record.lastUnit[At(format)] = unitId;
  record.lastNonPersonalised[At(format)] = limitedAds_;
}

// Impressions of the unit within the cap's window, the older ones forgotten.
bool Network::Capped(const std::string& unitId, const FormatBehaviour& behaviour) {
  // A cap of zero or less means no cap.
  if (behaviour.capImpressions <= 0) return false;
  auto found = impressionTimes_.find(unitId);
  if (found == impressionTimes_.end()) return false;
  std::vector<double>& times = found->second;
  // With a cap of 2 in 60 s and the clock at 100, impressions at 40, 70 and 90 leave two: the one
  // at 40 sits on the edge and is dropped. Two reach the cap, so the load is refused.
  double since = Now() - behaviour.capSeconds;
  std::erase_if(times, [since](double t) { return t <= since; });
  return static_cast<int>(times.size()) >= behaviour.capImpressions;
}

// Settles the answer when the load is asked, so the cap and the random draws reflect that moment
// and not the delivery. A forced answer comes before the cap, the cap before the fill rate, and
// that before the adapters. An empty result means no answer will ever come, which the callers turn
// into a timeout.
std::optional<Network::Outcome> Network::Decide(Format format, const std::string& unitId,
                                                const FormatBehaviour& behaviour) {
  auto error = [&](int code, std::string message) {
    // A configured message wins; otherwise the code's own text is used, or "Error." when the code
    // has none.
    if (message.empty()) message = LoadErrorText(code) ? LoadErrorText(code) : "Error.";
    return AdError(code, std::move(message), ResponseInfo(NextResponseId(), ""));
  };
  Outcome outcome;
  outcome.after = behaviour.loadAfter;
  switch (behaviour.load) {
    case LoadAnswer::Never:
      return std::nullopt;
    case LoadAnswer::Error:
      outcome.error = error(behaviour.errorCode, behaviour.errorMessage);
      return outcome;
    case LoadAnswer::Empty:
      if (format == Format::Banner)  // a banner has no answer without an error: it fails with an empty message
        outcome.error = AdError(behaviour.errorCode, "", ResponseInfo(NextResponseId(), ""));
      else
        outcome.empty = true;
      return outcome;
    case LoadAnswer::Fill:
      break;
  }
  if (Capped(unitId, behaviour)) {
    record.capped[At(format)]++;
    outcome.error = error(LoadErrorCode::NoFill, "");
    return outcome;
  }
  std::uniform_real_distribution<double> draw(0, 1);
  // A rate of 1 or more skips the draw and leaves the random sequence untouched. A rate of 0 never
  // fills, since the draw is never below 0.
  if (behaviour.fillRate < 1 && !(draw(rng_) < behaviour.fillRate)) {
    outcome.error = error(LoadErrorCode::NoFill, "");
    return outcome;
  }
  // The mediation waterfall: each ready adapter in turn, each asked costing its latency.
  if (config.init.adapters.empty()) return outcome;
  // Latency is added before the adapter's draw, so a refusal costs time too: a load delay of 1 s,
  // a refusal after 0.5 s and a fill after 0.3 s answer at 1.8 s. That sum is what the callers
  // hold against the timeout.
  for (const MediationAdapter& adapter : config.init.adapters) {
    if (adapter.state != AdapterState::Ready) continue;
    outcome.after += adapter.latency;
    if (adapter.fillRate >= 1 || draw(rng_) < adapter.fillRate) {
      outcome.adapter = adapter.name;
      return outcome;
    }
  }
  // Also reached when adapters are configured but none is ready; then no latency has been added.
  outcome.error = error(LoadErrorCode::MediationNoFill, "");
  return outcome;
}

void Network::LoadBanner(const std::shared_ptr<BannerView>& view) {
  // Removes the view's earlier entry along with the dead ones, so a view loaded twice is listed
  // once.
  std::erase_if(banners_, [&](const std::weak_ptr<BannerView>& w) { return w.expired() || w.lock() == view; });
  banners_.push_back(view);
  BannerLoad(view, false);
}

void Network::BannerLoad(const std::shared_ptr<BannerView>& view, bool refresh) {
  Received(Format::Banner, view->unitId());
  const FormatBehaviour behaviour = config.For(Format::Banner, view->unitId());
  // Raising the serial makes the answer and the refresh timer of any earlier load of this view
  // stale.
  auto serial = ++view->loadSerial_;
  // Held weakly so that a pending answer or refresh does not keep alive a view the game has let
  // go.
  std::weak_ptr<BannerView> weak = view;
  auto current = [weak, serial]() -> std::shared_ptr<BannerView> {
    auto v = weak.lock();
    return v && !v->destroyed() && v->loadSerial_ == serial ? v : nullptr;
  };
  // A refresh that fails keeps the ad on screen; the next refresh tries again.
  auto next = [this, current, behaviour] {
    // The timer carries this load's serial, so a LoadAd made before it fires ends this chain and
    // only the new one goes on. Zero or less turns refreshing off.
    if (behaviour.refresh <= 0) return;
    Deliver(behaviour.refresh, "banner refresh", [this, current] {
      if (auto v = current()) BannerLoad(v, true);
    });
  };
  std::optional<Outcome> outcome = Decide(Format::Banner, view->unitId(), behaviour);
  double after = outcome ? outcome->after : behaviour.timeout;
  // An answer exactly at the timeout still counts. With a timeout of 10 s, an outcome due at 12 s
  // is replaced by a network error delivered at 10 s.
  if (!outcome || outcome->after > behaviour.timeout) {
    outcome = Outcome{};
    outcome->error = AdError(LoadErrorCode::NetworkError, "The request timed out.", ResponseInfo(NextResponseId(), ""));
    after = behaviour.timeout;
    record.timeouts[At(Format::Banner)]++;
  }
  Deliver(after, refresh ? "banner refreshed" : "banner loaded",
          [this, current, next, outcome = *outcome, behaviour, refresh] {
            auto view = current();
            if (!view) return;
            if (outcome.error) {
              if (!refresh) view->loaded_ = false;
              view->OnLoadFailed.Invoke(*outcome.error);
              // A first load that failed is tried again this way as well, if the unit refreshes.
              next();
              return;
            }
            record.lastAdapter[At(Format::Banner)] = outcome.adapter;
            view->loaded_ = true;
            // Set before OnLoaded because that handler may call Show, which counts the impression
            // at once; the check below then finds nothing due. Each fill sets it, but two fills
            // while hidden still give one impression.
            view->impressionDue_ = true;
            view->OnLoaded.Invoke();
            if (view->destroyed()) return;
            if (view->onScreen()) BannerImpression(view, behaviour);
            next();
          });
}

void Network::BannerImpression(const std::shared_ptr<BannerView>& view, const FormatBehaviour& behaviour) {
  if (!view->impressionDue_) return;
  // Lowered before the events are raised, or a handler calling Show would count the same
  // impression again.
  view->impressionDue_ = false;
  view->impressions_++;
  Impression(Format::Banner, view->unitId(), behaviour, [view](const AdValue& value) {
    view->OnAdImpressionRecorded.Invoke();
    if (!view->destroyed()) view->OnAdPaid.Invoke(value);
  });
}

void Network::BannerShown(const std::shared_ptr<BannerView>& view) {
  // Takes the configuration as it is now, which may differ from the one the ad was loaded under.
  if (view->onScreen()) BannerImpression(view, config.For(Format::Banner, view->unitId()));
}

void Network::Impression(Format format, const std::string& unitId, const FormatBehaviour& behaviour,
                         const std::function<void(const AdValue&)>& raise) {
  record.impressions[At(format)]++;
  // Times are kept only while a cap is set, so impressions from before a cap was switched on do
  // not count towards it.
  if (behaviour.capImpressions > 0) impressionTimes_[unitId].push_back(Now());
  record.paidMicros[At(format)] += behaviour.paidMicros;
  AdValue value;
  value.valueMicros = behaviour.paidMicros;
  // Raised last, so handlers reading the record already find this impression and its value in it.
  raise(value);
}

// Decides now and calls complete once, later, in one of four ways: timeout, error, neither ad nor
// error, or an ad. Only the last calls make, and the callbacks are copied because they outlive
// this call.
void Network::LoadFullScreen(Format format, const std::string& unitId,
                             std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> complete,
                             std::function<std::shared_ptr<FullScreenAd>()> make) {
  Received(format, unitId);
  const FormatBehaviour behaviour = config.For(format, unitId);
  std::string label = fmt::format("{} load completion", FormatName(format));
  std::optional<Outcome> outcome = Decide(format, unitId, behaviour);
  // No load waits for good: past the timeout the SDK gives up with a network error.
  if (!outcome || outcome->after > behaviour.timeout) {
    AdError error(LoadErrorCode::NetworkError, "The request timed out.", ResponseInfo(NextResponseId(), ""));
    Deliver(behaviour.timeout, label, [this, format, complete, error] {
      record.timeouts[At(format)]++;
      complete(nullptr, error);
    });
    return;
  }
  if (outcome->error) {
    Deliver(outcome->after, label, [complete, error = *outcome->error] { complete(nullptr, error); });
    return;
  }
  if (outcome->empty) {
    Deliver(outcome->after, label, [complete] { complete(nullptr, std::nullopt); });
    return;
  }
  // The ad object comes into being with the answer, so a run that ends first leaks nothing.
  Deliver(outcome->after, label, [this, format, complete, make, behaviour, adapter = outcome->adapter, unitId] {
    std::shared_ptr<FullScreenAd> ad = make();
    // Stamped at delivery, so the ad's age starts when the game receives it and not when it asked.
    ad->loadedAt_ = Now();
    ad->response_ = ResponseInfo(fmt::format("sim-ad-{}", ++fillCounter_), adapter);
    ad->clickUrl_ = fmt::format("https://advertiser.example/{}?ad={}", FormatName(format), ad->response_.responseId());
    record.lastAdapter[At(format)] = adapter;
    std::erase_if(fullScreen_, [](const std::weak_ptr<FullScreenAd>& w) { return w.expired(); });
    // Only a weak reference is kept: the ad lives on only if the completion holds on to the
    // pointer.
    fullScreen_.push_back(ad);
    complete(ad, std::nullopt);
  });
}

// No format means all of them. Only ads already delivered grow older, and the effect shows the
// next time CanShow or expired is asked.
void Network::AddAge(std::optional<Format> format, double seconds) {
  for (auto& weak : fullScreen_)
    if (auto ad = weak.lock(); ad && !ad->destroyed() && (!format || ad->format() == *format)) ad->ageAdded_ += seconds;
}

// ---- shows, clicks, app state --------------------------------------------------------------------

void Network::Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward) {
  // Counts attempts, so refused shows are included.
  record.shows[At(ad->format())]++;
  const FormatBehaviour behaviour = config.For(ad->format(), ad->unitId());
  std::string name = FormatName(ad->format());
  auto fail = [&](int code, std::string message) {
    if (message.empty()) message = ShowErrorText(code) ? ShowErrorText(code) : "Error.";
    AdError error(code, std::move(message), ad->response_);
    // Capturing the shared pointer keeps the ad alive until the failure is raised. Nothing here
    // marks the ad as shown, so one refused for the foreground or by configuration can be tried
    // again.
    Deliver(0, name + " show failed", [ad, error] {
      if (!ad->destroyed()) ad->OnShowFailed.Invoke(error);
    });
  };
  if (ad->shown_) return fail(ShowErrorCode::AdReused, "");
  // Another full-screen ad on screen, or the player away in the browser: the app is not in
  // the foreground, and two full-screen ads are never open at once.
  if (auto open = openAd_.lock(); open && open != ad && !open->destroyed()) {
    // An ad counts as open from the moment its Show is accepted, even before its opened event.
    record.overlaps++;
    return fail(ShowErrorCode::AppNotInForeground, "");
  }
  if (!foreground_) return fail(ShowErrorCode::AppNotInForeground, "");
  if (!behaviour.showOk) return fail(behaviour.showErrorCode, behaviour.showErrorMessage);
  ad->shown_ = true;
  ad->onReward_ = std::move(onReward);
  // Claimed now and not in the opened event, so a second ad shown in the same frame is refused.
  openAd_ = ad;
  Deliver(0, name + " opened", [this, ad, name, behaviour] {
    if (ad->destroyed()) return;
    ad->openNow_ = true;
    int open = 0;
    // The list includes this ad, so a normal show gives 1 and a higher number means that ads
    // overlapped.
    for (auto& weak : fullScreen_)
      if (auto other = weak.lock(); other && other->openNow_ && !other->destroyed()) open++;
    record.mostOpenAtOnce = std::max(record.mostOpenAtOnce, open);
    ad->OnOpened.Invoke();
    // An ad destroyed in its opened handler records no impression. It may still sit in openAd_,
    // which does no harm because Show ignores a destroyed ad there.
    if (ad->destroyed()) return;
    Impression(ad->format(), ad->unitId(), behaviour, [ad](const AdValue& value) {
      ad->OnAdImpressionRecorded.Invoke();
      if (!ad->destroyed()) ad->OnAdPaid.Invoke(value);
    });
    if (ad->destroyed()) return;
    // A player at the screen closes the ad; without one the simulated viewer does.
    auto closeByPlayer = [this, ad, name, generation = generation_](bool earned) {
      // The presenter may hold this callback past a Reset, and Deliver would then stamp it with
      // the new generation; the one captured at opening is therefore checked too.
      Deliver(0, name + " closed", [this, ad, earned, generation] {
        if (generation == generation_) Close(ad, earned);
      });
    };
    // A presenter that takes the ad becomes responsible for closing it, so neither viewer timer is
    // started.
    if (presenter_ && presenter_->TakeAd(ad, closeByPlayer)) return;
    // Both viewer delays run from the opening. If the close comes first, the click finds another
    // ad or none in openAd_ and is dropped.
    if (config.viewer.click)
      Deliver(config.viewer.clickAfter, name + " clicked", [this, ad] {
        if (!ad->destroyed() && openAd_.lock() == ad) Click(ad);
      });
    Deliver(config.viewer.closeAfter, name + " closed", [this, ad] { CloseWhenBack(ad, config.viewer.reward); });
  });
}

// The viewer closes the ad once back in the app: an ad is not closed from the browser.
void Network::CloseWhenBack(const std::shared_ptr<FullScreenAd>& ad, bool earned) {
  if (foreground_) return Close(ad, earned);
  // Asks again every 0.1 s. With a click at 1 s, a return 10 s later and a close due at 5 s, the
  // ad closes shortly after 11 s.
  Deliver(0.1, "closed after the return", [this, ad, earned] { CloseWhenBack(ad, earned); });
}

void Network::Close(const std::shared_ptr<FullScreenAd>& ad, bool earned) {
  // Freed before any event is raised, so a reward or closed handler can show the next ad at once.
  // The comparison protects a slot that another ad has taken since.
  if (openAd_.lock() == ad) openAd_.reset();
  ad->openNow_ = false;
  if (ad->destroyed()) return;
  bool rewarded = Rewarded(ad->format()) && earned;
  // The reward reaches the ad's handler only while the ad lives: one destroyed in its closed
  // handler loses a reward that comes after it.
  auto reward = [this, ad] {
    // Counts what was earned, even when no handler is left to receive it.
    record.rewardsEarned++;
    // Runs a copy, because the handler may destroy the ad, and that clears onReward_ while it is
    // still executing.
    if (auto handler = ad->onReward_; handler && !ad->destroyed()) handler(Reward{});
  };
  if (rewarded && !config.viewer.rewardAfterClose) reward();
  // The presenter hears of the close before the game's closed handlers run.
  if (presenter_) presenter_->AdClosed(*ad);
  if (!ad->destroyed()) ad->OnClosed.Invoke();
  if (rewarded && config.viewer.rewardAfterClose) reward();
}

bool Network::Click(const std::shared_ptr<FullScreenAd>& ad) {
  // Only the ad in the open slot can be clicked, and not while the player is already away; a
  // refused click changes no counter.
  if (!ad || ad->destroyed() || openAd_.lock() != ad || !foreground_) return false;
  record.clicks[At(ad->format())]++;
  record.lastClickUrl = ad->clickUrl_;
  ad->OnAdClicked.Invoke();
  // The player leaves even if the clicked handler destroyed the ad.
  LeaveForAdvertiser(ad->clickUrl_);
  return true;
}

bool Network::ClickBanner(const std::shared_ptr<BannerView>& view) {
  if (!view || !view->onScreen() || !foreground_) return false;
  record.clicks[At(Format::Banner)]++;
  view->clicks_++;
  record.lastClickUrl = "https://advertiser.example/banner?unit=" + QueryValue(view->unitId());
  view->OnAdClicked.Invoke();
  LeaveForAdvertiser(record.lastClickUrl);
  return true;
}

// The advertiser's page opens in the browser: the app goes to the background, and comes back
// when the player returns.
void Network::LeaveForAdvertiser(const std::string& url) {
  if (engine::World::CurrentOrNull()) engine::Application::OpenURL(url);
  NotifyAppState(AppState::Background);
  // Read after the notification, so it holds the number of this very Background change. If that is
  // 7 and a host then reports directly as 8, the simulated return below steps aside; a direct
  // report from before the click has a lower number and does not count.
  unsigned long long left = appStateChanges_;
  Deliver(config.viewer.returnAfter, "return from the advertiser", [this, left] {
    // A host that tells the app's state as it happens (the page, from its tab's visibility) has
    // told the player's return, or will: a second Foreground would bring up an app-open ad
    // after the player is back.
    if (toldNowAt_ > left) return;
    record.clickReturns++;
    NotifyAppState(AppState::Foreground);
  });
}

int Network::SubscribeAppState(AppStateNotifier::Handler handler) {
  int token = nextToken_++;
  appStateHandlers_[token] = std::move(handler);
  return token;
}

void Network::UnsubscribeAppState(int token) { appStateHandlers_.erase(token); }

void Network::NotifyAppState(AppState state) {
  // Numbered when asked, not when delivered, so its order against direct reports is kept.
  unsigned long long change = ++appStateChanges_;
  Deliver(0, "app state", [this, state, change] {
    // With Background queued as 4 and Foreground reported directly as 5, the late delivery of 4 is
    // dropped; otherwise the app would end up in the background.
    if (change > toldNowAt_) TellAppState(state);
  });
}

void Network::NotifyAppStateNow(AppState state) {
  // Recorded before the handlers run, so a change that one of them queues gets a higher number and
  // is still delivered.
  toldNowAt_ = ++appStateChanges_;
  TellAppState(state);
}

void Network::TellAppState(AppState state) {
  // Set before the handlers run, so one that shows an ad on return to the foreground is not
  // refused.
  foreground_ = state == AppState::Foreground;
  // Handlers may subscribe or unsubscribe while this runs, so the tokens are copied first; one
  // added during the round waits for the next change.
  std::vector<int> tokens;
  for (auto& [token, handler] : appStateHandlers_) tokens.push_back(token);
  for (int token : tokens) {
    auto it = appStateHandlers_.find(token);  // an earlier handler may have unsubscribed it
    if (it == appStateHandlers_.end()) continue;
    // Copied so that a handler can unsubscribe itself without destroying the function it is
    // running in.
    auto handler = it->second;
    if (handler) handler(state);
  }
}

// ---- initialisation and consent ------------------------------------------------------------------

void Network::Initialize(std::function<void(std::optional<InitializationStatus>)> completion) {
  record.initializeCalls++;
  Deliver(config.init.after, "initialisation", [this, completion = std::move(completion)] {
    if (!completion) return;
    // The configuration is read on delivery, so a change made while initialisation is pending
    // still counts.
    if (!config.init.status) return completion(std::nullopt);
    std::vector<std::pair<std::string, AdapterStatus>> adapters;
    for (auto& adapter : config.init.adapters)
      adapters.push_back(
          {adapter.name, AdapterStatus{adapter.state, adapter.state == AdapterState::Ready ? "Ready" : "Not ready"}});
    completion(InitializationStatus(std::move(adapters)));
  });
}

// Without an answer on file, requests are allowed only after an update has found that no consent
// is needed.
bool Network::CanRequestAds() const { return config.consent.canRequest || (consentUpdated_ && !consentRequiredHere_); }

ConsentStatus Network::consentStatus() const {
  // Tested first: where no consent is needed, an earlier answer does not turn the status into
  // Obtained.
  if (consentUpdated_ && !consentRequiredHere_) return ConsentStatus::NotRequired;
  if (config.consent.canRequest) return ConsentStatus::Obtained;
  return consentUpdated_ ? ConsentStatus::Required : ConsentStatus::Unknown;
}

PrivacyOptionsRequirementStatus Network::privacyOptions() const {
  // Before an update consentRequiredHere_ holds only its starting value or an old result, so it is
  // not reported.
  if (!consentUpdated_) return PrivacyOptionsRequirementStatus::Unknown;
  return consentRequiredHere_ ? PrivacyOptionsRequirementStatus::Required
                              : PrivacyOptionsRequirementStatus::NotRequired;
}

void Network::ResetConsent() {
  record.consentResets++;
  // The answer lives in the configuration itself, which is why it is cleared there. The old
  // consentRequiredHere_ stays, hidden until the next update overwrites it.
  config.consent.canRequest = false;
  limitedAds_ = false;
  consentUpdated_ = false;
}

void Network::UpdateConsent(const ConsentRequestParameters& parameters, ConsentCallback completion) {
  record.consentUpdates++;
  record.lastConsentParameters = parameters;
  // The debug geography of the request stands in for where the device is, on a listed test
  // device only.
  bool eea = config.consent.region == Region::EEA;
  if (config.consent.testDevice && parameters.debugSettings &&
      parameters.debugSettings->geography != DebugGeography::Disabled)
    eea = parameters.debugSettings->geography == DebugGeography::EEA;
  Deliver(config.consent.updateAfter, "consent update", [this, eea, completion = std::move(completion)] {
    // A failed update keeps the result of an earlier one. The region was settled at the call, and
    // the new state is in place before the completion asks for it.
    if (config.consent.updateOk) {
      consentUpdated_ = true;
      consentRequiredHere_ = eea;
    }
    if (!completion) return;
    if (config.consent.updateOk) return completion(std::nullopt);
    completion(FormError{1, config.consent.errorMessage});
  });
}

void Network::ShowConsentForm(ConsentCallback completion) {
  record.consentForms++;
  // Only a needed form is shown: consent already given stays given, and outside the EEA no
  // form is required.
  bool needed = !CanRequestAds();
  if (needed && presenter_) {
    auto answer = [this, completion, generation = generation_](bool consented) {
      Deliver(0, "consent form", [this, completion, consented, generation] {
        // As with closing an ad, this guards against an answer the presenter gives after a Reset.
        if (generation == generation_) AnswerForm(FormKind::Consent, completion, std::nullopt, consented);
      });
    };
    if (presenter_->TakeForm(FormKind::Consent, answer)) return;
  }
  Deliver(config.consent.formAfter, "consent form", [this, needed, completion = std::move(completion)] {
    if (!config.consent.formOk)
      return AnswerForm(FormKind::Consent, completion, FormError{2, config.consent.errorMessage}, std::nullopt);
    std::optional<bool> consented;
    // Asked again because an update may have arrived during the delay; if requests are allowed by
    // now, the simulated answer is not applied.
    if (!CanRequestAds()) consented = config.consent.afterForm;
    // A form needed at the call still goes through AnswerForm, so the presenter hears that it
    // closed. One needed at neither time just completes without an error.
    if (needed || consented)
      AnswerForm(FormKind::Consent, completion, std::nullopt, consented);
    else if (completion)
      completion(std::nullopt);
  });
}

void Network::ShowPrivacyForm(ConsentCallback completion) {
  record.privacyForms++;
  // Only a known NotRequired is refused; before any update the status is Unknown and the form goes
  // ahead. Unlike the consent form it is also shown after an answer, so the player can change it.
  if (privacyOptions() == PrivacyOptionsRequirementStatus::NotRequired) {
    Deliver(config.consent.privacyFormAfter, "privacy options form", [completion = std::move(completion)] {
      if (completion) completion(FormError{4, "The privacy options are not required here."});
    });
    return;
  }
  if (presenter_) {
    auto answer = [this, completion, generation = generation_](bool consented) {
      Deliver(0, "privacy options form", [this, completion, consented, generation] {
        if (generation == generation_) AnswerForm(FormKind::PrivacyOptions, completion, std::nullopt, consented);
      });
    };
    if (presenter_->TakeForm(FormKind::PrivacyOptions, answer)) return;
  }
  Deliver(config.consent.privacyFormAfter, "privacy options form", [this, completion = std::move(completion)] {
    // The player answers the privacy options as the consent form: afterForm.
    if (!config.consent.privacyFormOk)
      return AnswerForm(FormKind::PrivacyOptions, completion, FormError{3, config.consent.errorMessage}, std::nullopt);
    AnswerForm(FormKind::PrivacyOptions, completion, std::nullopt, config.consent.afterForm);
  });
}

void Network::AnswerForm(FormKind kind, const ConsentCallback& completion, std::optional<FormError> error,
                         std::optional<bool> consented) {
  // Either answer settles the question: a refusal still allows limited, non-personalised ads.
  if (consented) {
    // A refusal sets canRequest as well, but with limitedAds_ true, and Received then notes later
    // loads as non-personalised. An empty answer, as after a form error, leaves both as they were.
    config.consent.canRequest = true;
    limitedAds_ = !*consented;
  }
  if (presenter_) presenter_->FormClosed(kind);
  // Runs last, so a completion that loads ads straight away does so under the new consent state.
  if (completion) completion(std::move(error));
}

}  // namespace ads_sdk
