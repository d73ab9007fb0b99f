// The simulated ad network: answers on the main thread at frame boundaries, and the record of
// what it was asked.
#include "network.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "platform/engine/world.h"

namespace ads_sdk {

Network& Network::Instance() {
  static Network network;
  return network;
}

void Network::Reset() {
  config = {};
  record = {};
  live_ = {};
  doubleDestroys_ = 0;
  ++generation_;  // handles of an earlier run no longer count
  responseCounter_ = 0;
  appStateHandlers_.clear();
  banners_.clear();
}

std::vector<std::shared_ptr<BannerView>> Network::BannersOnScreen() const {
  std::vector<std::shared_ptr<BannerView>> shown;
  for (auto& weak : banners_)
    if (auto view = weak.lock(); view && view->onScreen()) shown.push_back(view);
  return shown;
}

int Network::LiveHandles() const { return std::accumulate(live_.begin(), live_.end(), 0); }
int Network::LiveHandles(Format format) const { return live_[static_cast<std::size_t>(format)]; }

void Network::HandleCreated(Format format) { live_[static_cast<std::size_t>(format)]++; }

void Network::HandleDestroyed(Format format, unsigned long long generation, bool twice) {
  if (generation != generation_) return;
  if (twice) {
    doubleDestroys_++;
    return;
  }
  live_[static_cast<std::size_t>(format)]--;
}

void Network::Deliver(double seconds, std::string label, std::function<void()> fn) {
  engine::World* world = engine::World::CurrentOrNull();
  if (!world) return;  // no frame loop, so nobody to answer
  auto generation = generation_;
  auto guarded = [this, generation, fn = std::move(fn)] {
    if (generation == generation_) fn();  // answers of an earlier run are dropped
  };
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

std::string Network::NextResponseId() { return fmt::format("sim-{}", ++responseCounter_); }

namespace {
AdError LoadError(Network& network, const FormatBehaviour& behaviour, const std::string& message) {
  return AdError(behaviour.errorCode, message, ResponseInfo(network.NextResponseId(), ""));
}
}  // namespace

void Network::LoadBanner(const std::shared_ptr<BannerView>& view) {
  auto index = static_cast<std::size_t>(Format::Banner);
  record.loads[index]++;
  record.lastUnit[index] = view->unitId();
  std::erase_if(banners_, [&](const std::weak_ptr<BannerView>& w) { return w.expired() || w.lock() == view; });
  banners_.push_back(view);
  const FormatBehaviour& behaviour = config.of(Format::Banner);
  switch (behaviour.load) {
    case LoadAnswer::Never:
      return;
    case LoadAnswer::Fill:
      Deliver(behaviour.loadAfter, "banner loaded", [view] {
        if (view->destroyed()) return;
        view->loaded_ = true;
        view->OnLoaded.Invoke();
      });
      return;
    case LoadAnswer::Error:
    case LoadAnswer::Empty: {
      // A banner has no answer without an error: "empty" fails with an empty message.
      AdError error = LoadError(*this, behaviour, behaviour.load == LoadAnswer::Error ? behaviour.errorMessage : "");
      Deliver(behaviour.loadAfter, "banner load failed", [view, error] {
        if (view->destroyed()) return;
        view->loaded_ = false;
        view->OnLoadFailed.Invoke(error);
      });
      return;
    }
  }
}

void Network::LoadFullScreen(Format format, const std::string& unitId,
                             std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> complete,
                             std::function<std::shared_ptr<FullScreenAd>()> make) {
  auto index = static_cast<std::size_t>(format);
  record.loads[index]++;
  record.lastUnit[index] = unitId;
  const FormatBehaviour& behaviour = config.of(format);
  std::string label = fmt::format("{} load completion", FormatName(format));
  switch (behaviour.load) {
    case LoadAnswer::Never:
      return;
    case LoadAnswer::Fill:
      // The ad object comes into being with the answer, so a run that ends first leaks nothing.
      Deliver(behaviour.loadAfter, label, [complete, make] { complete(make(), std::nullopt); });
      return;
    case LoadAnswer::Error: {
      AdError error = LoadError(*this, behaviour, behaviour.errorMessage);
      Deliver(behaviour.loadAfter, label, [complete, error] { complete(nullptr, error); });
      return;
    }
    case LoadAnswer::Empty:
      Deliver(behaviour.loadAfter, label, [complete] { complete(nullptr, std::nullopt); });
      return;
  }
}

void Network::Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward) {
  record.shows[static_cast<std::size_t>(ad->format())]++;
  const FormatBehaviour& behaviour = config.of(ad->format());
  std::string name = FormatName(ad->format());
  if (ad->shown_ || !behaviour.showOk) {
    AdError error(ad->shown_ ? 19 : 1, ad->shown_ ? "The ad has already been shown." : behaviour.showErrorMessage);
    Deliver(0, name + " show failed", [ad, error] {
      if (!ad->destroyed()) ad->OnShowFailed.Invoke(error);
    });
    return;
  }
  ad->shown_ = true;
  ad->onReward_ = std::move(onReward);
  Deliver(0, name + " opened", [this, ad, name] {
    if (ad->destroyed()) return;
    ad->OnOpened.Invoke();
    if (ad->destroyed()) return;
    // A player at the screen closes the ad; without one the simulated viewer does.
    auto closeByPlayer = [this, ad, name, generation = generation_](bool earned) {
      Deliver(0, name + " closed", [this, ad, earned, generation] {
        if (generation == generation_) Close(ad, earned);
      });
    };
    if (presenter_ && presenter_->TakeAd(ad, closeByPlayer)) return;
    Deliver(config.viewer.closeAfter, name + " closed", [this, ad] { Close(ad, config.viewer.reward); });
  });
}

void Network::Close(const std::shared_ptr<FullScreenAd>& ad, bool earned) {
  if (ad->destroyed()) return;
  bool rewarded = ad->format() == Format::Rewarded || ad->format() == Format::RewardedInterstitial;
  if (rewarded && earned) {
    record.rewardsEarned++;
    if (auto reward = ad->onReward_) reward(Reward{});
  }
  if (presenter_) presenter_->AdClosed(*ad);
  if (!ad->destroyed()) ad->OnClosed.Invoke();
}

void Network::AnswerForm(FormKind kind, const ConsentCallback& completion, std::optional<FormError> error,
                         std::optional<bool> consented) {
  if (consented) config.consent.canRequest = *consented;
  if (presenter_) presenter_->FormClosed(kind);
  if (completion) completion(std::move(error));
}

void Network::Initialize(std::function<void(std::optional<InitializationStatus>)> completion) {
  record.initializeCalls++;
  Deliver(config.init.after, "initialisation", [this, completion = std::move(completion)] {
    if (!completion) return;
    if (!config.init.status) return completion(std::nullopt);
    std::vector<std::pair<std::string, AdapterStatus>> adapters;
    for (auto& [name, state] : config.init.adapters)
      adapters.push_back({name, AdapterStatus{state, state == AdapterState::Ready ? "Ready" : "Not ready"}});
    completion(InitializationStatus(std::move(adapters)));
  });
}

void Network::UpdateConsent(const ConsentRequestParameters& parameters, ConsentCallback completion) {
  record.consentUpdates++;
  record.lastConsentParameters = parameters;
  Deliver(config.consent.updateAfter, "consent update", [this, completion = std::move(completion)] {
    if (!completion) return;
    if (config.consent.updateOk) return completion(std::nullopt);
    completion(FormError{1, config.consent.errorMessage});
  });
}

void Network::ShowConsentForm(ConsentCallback completion) {
  record.consentForms++;
  // Only a needed form is shown: consent already given stays given and is answered as before.
  bool needed = !config.consent.canRequest;
  if (needed && presenter_) {
    auto answer = [this, completion, generation = generation_](bool consented) {
      Deliver(0, "consent form", [this, completion, consented, generation] {
        if (generation == generation_) AnswerForm(FormKind::Consent, completion, std::nullopt, consented);
      });
    };
    if (presenter_->TakeForm(FormKind::Consent, answer)) return;
  }
  Deliver(config.consent.formAfter, "consent form", [this, needed, completion = std::move(completion)] {
    if (!config.consent.formOk)
      return AnswerForm(FormKind::Consent, completion, FormError{2, config.consent.errorMessage}, std::nullopt);
    std::optional<bool> consented;
    if (!config.consent.canRequest) consented = config.consent.afterForm;
    if (needed || consented)
      AnswerForm(FormKind::Consent, completion, std::nullopt, consented);
    else if (completion)
      completion(std::nullopt);
  });
}

void Network::ShowPrivacyForm(ConsentCallback completion) {
  record.privacyForms++;
  if (presenter_) {
    auto answer = [this, completion, generation = generation_](bool consented) {
      Deliver(0, "privacy options form", [this, completion, consented, generation] {
        if (generation == generation_) AnswerForm(FormKind::PrivacyOptions, completion, std::nullopt, consented);
      });
    };
    if (presenter_->TakeForm(FormKind::PrivacyOptions, answer)) return;
  }
  Deliver(config.consent.privacyFormAfter, "privacy options form", [this, completion = std::move(completion)] {
    std::optional<FormError> error;
    if (!config.consent.privacyFormOk) error = FormError{3, config.consent.errorMessage};
    AnswerForm(FormKind::PrivacyOptions, completion, error, std::nullopt);
  });
}

int Network::SubscribeAppState(AppStateNotifier::Handler handler) {
  int token = nextToken_++;
  appStateHandlers_[token] = std::move(handler);
  return token;
}

void Network::UnsubscribeAppState(int token) { appStateHandlers_.erase(token); }

void Network::NotifyAppState(AppState state) {
  Deliver(0, "app state", [this, state] {
    std::vector<int> tokens;
    for (auto& [token, handler] : appStateHandlers_) tokens.push_back(token);
    for (int token : tokens) {
      auto it = appStateHandlers_.find(token);  // an earlier handler may have unsubscribed it
      if (it == appStateHandlers_.end()) continue;
      auto handler = it->second;
      if (handler) handler(state);
    }
  });
}

}  // namespace ads_sdk
