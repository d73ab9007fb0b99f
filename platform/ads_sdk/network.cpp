// The simulated ad network: answers on the main thread at frame boundaries, configuration
// from JSON and scenario commands, and the record of what it was asked.
#include "network.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/world.h"

namespace ads_sdk {

using Json = nlohmann::json;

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

// ---- configuration ---------------------------------------------------------------------------------

namespace {

struct Fault {
  std::vector<std::string> path;
  std::string what;
};

[[noreturn]] void Fail(std::vector<std::string> path, std::string what) {
  throw Fault{std::move(path), std::move(what)};
}

std::string Joined(const std::vector<std::string>& path) {
  std::string out;
  for (auto& part : path) out += (out.empty() ? "" : ".") + part;
  return out;
}

// The line of the key a fault is about: each key of the path found after the one before it.
int LineOf(const std::string& text, const std::vector<std::string>& path) {
  std::size_t at = 0;
  for (auto& key : path) {
    std::size_t found = text.find("\"" + key + "\"", at);
    if (found == std::string::npos) break;
    at = found;
  }
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

void CheckKeys(const Json& object, const std::vector<std::string>& path, std::initializer_list<const char*> allowed) {
  if (!object.is_object()) Fail(path, "expected an object");
  for (auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* name : allowed) known = known || key == name;
    if (!known) {
      auto where = path;
      where.push_back(key);
      Fail(where, "unknown field");
    }
  }
}

bool Bool(const Json& value, const std::vector<std::string>& path) {
  if (!value.is_boolean()) Fail(path, "expected true or false");
  return value.get<bool>();
}
double Seconds(const Json& value, const std::vector<std::string>& path) {
  if (!value.is_number() || value.get<double>() < 0) Fail(path, "expected a number of seconds, 0 or more");
  return value.get<double>();
}
std::string Text(const Json& value, const std::vector<std::string>& path) {
  if (!value.is_string()) Fail(path, "expected a string");
  return value.get<std::string>();
}
// One of two words: returns whether it is the first.
bool Choice(const Json& value, const std::vector<std::string>& path, const char* yes, const char* no) {
  std::string word = value.is_string() ? value.get<std::string>() : "";
  if (word != yes && word != no) Fail(path, fmt::format("expected \"{}\" or \"{}\"", yes, no));
  return word == yes;
}

std::optional<LoadAnswer> ParseAnswer(const std::string& word) {
  if (word == "fill") return LoadAnswer::Fill;
  if (word == "error") return LoadAnswer::Error;
  if (word == "empty") return LoadAnswer::Empty;
  if (word == "never") return LoadAnswer::Never;
  return std::nullopt;
}

void ApplyFormat(FormatBehaviour& f, const Json& j, std::vector<std::string> path) {
  CheckKeys(j, path, {"load", "after", "errorCode", "errorMessage", "showable", "show", "showErrorMessage"});
  auto at = [&](const char* key) {
    auto p = path;
    p.push_back(key);
    return p;
  };
  if (j.contains("load")) {
    auto answer = ParseAnswer(j["load"].is_string() ? j["load"].get<std::string>() : "");
    if (!answer) Fail(at("load"), "expected \"fill\", \"error\", \"empty\" or \"never\"");
    f.load = *answer;
  }
  if (j.contains("after")) f.loadAfter = Seconds(j["after"], at("after"));
  if (j.contains("errorCode")) {
    if (!j["errorCode"].is_number_integer()) Fail(at("errorCode"), "expected a whole number");
    f.errorCode = j["errorCode"].get<int>();
  }
  if (j.contains("errorMessage")) f.errorMessage = Text(j["errorMessage"], at("errorMessage"));
  if (j.contains("showable")) f.showable = Bool(j["showable"], at("showable"));
  if (j.contains("show")) f.showOk = Choice(j["show"], at("show"), "ok", "fail");
  if (j.contains("showErrorMessage")) f.showErrorMessage = Text(j["showErrorMessage"], at("showErrorMessage"));
}

void ApplyJson(NetworkConfig& config, const Json& root) {
  CheckKeys(root, {}, {"formats", "viewer", "consent", "mobileads"});
  if (root.contains("formats")) {
    const Json& formats = root["formats"];
    CheckKeys(formats, {"formats"}, {"all", "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open"});
    // "all" first, so a named format can differ from the rest.
    if (formats.contains("all"))
      for (Format f : kFormats) ApplyFormat(config.of(f), formats["all"], {"formats", "all"});
    for (Format f : kFormats)
      if (formats.contains(FormatName(f)))
        ApplyFormat(config.of(f), formats[FormatName(f)], {"formats", FormatName(f)});
  }
  if (root.contains("viewer")) {
    const Json& v = root["viewer"];
    CheckKeys(v, {"viewer"}, {"reward", "closeAfter"});
    if (v.contains("reward")) config.viewer.reward = Bool(v["reward"], {"viewer", "reward"});
    if (v.contains("closeAfter")) config.viewer.closeAfter = Seconds(v["closeAfter"], {"viewer", "closeAfter"});
  }
  if (root.contains("consent")) {
    const Json& c = root["consent"];
    std::vector<std::string> p{"consent"};
    CheckKeys(c, p,
              {"canRequest", "update", "updateAfter", "form", "formAfter", "afterForm", "privacyForm",
               "privacyFormAfter", "errorMessage"});
    auto at = [](const char* key) { return std::vector<std::string>{"consent", key}; };
    auto& b = config.consent;
    if (c.contains("canRequest")) b.canRequest = Bool(c["canRequest"], at("canRequest"));
    if (c.contains("update")) b.updateOk = Choice(c["update"], at("update"), "ok", "error");
    if (c.contains("updateAfter")) b.updateAfter = Seconds(c["updateAfter"], at("updateAfter"));
    if (c.contains("form")) b.formOk = Choice(c["form"], at("form"), "ok", "error");
    if (c.contains("formAfter")) b.formAfter = Seconds(c["formAfter"], at("formAfter"));
    if (c.contains("afterForm")) b.afterForm = Bool(c["afterForm"], at("afterForm"));
    if (c.contains("privacyForm")) b.privacyFormOk = Choice(c["privacyForm"], at("privacyForm"), "ok", "error");
    if (c.contains("privacyFormAfter")) b.privacyFormAfter = Seconds(c["privacyFormAfter"], at("privacyFormAfter"));
    if (c.contains("errorMessage")) b.errorMessage = Text(c["errorMessage"], at("errorMessage"));
  }
  if (root.contains("mobileads")) {
    const Json& m = root["mobileads"];
    CheckKeys(m, {"mobileads"}, {"init", "after", "adapters"});
    if (m.contains("init")) config.init.status = Choice(m["init"], {"mobileads", "init"}, "status", "nostatus");
    if (m.contains("after")) config.init.after = Seconds(m["after"], {"mobileads", "after"});
    if (m.contains("adapters")) {
      const Json& list = m["adapters"];
      if (!list.is_array()) Fail({"mobileads", "adapters"}, "expected a list");
      config.init.adapters.clear();
      for (std::size_t i = 0; i < list.size(); ++i) {
        std::vector<std::string> p{"mobileads", "adapters"};
        CheckKeys(list[i], p, {"name", "state"});
        if (!list[i].contains("name")) Fail(p, fmt::format("adapter {} has no name", i));
        std::string name = Text(list[i]["name"], {"mobileads", "adapters", "name"});
        bool ready = !list[i].contains("state") ||
                     Choice(list[i]["state"], {"mobileads", "adapters", "state"}, "ready", "notready");
        config.init.adapters.push_back({name, ready ? AdapterState::Ready : AdapterState::NotReady});
      }
    }
  }
}

}  // namespace

void Network::ApplyConfigJson(const std::string& text, const std::string& fileName) {
  Json root;
  try {
    root = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    auto upto = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upto), '\n'));
    throw ConfigError(fmt::format("{}:{}: not valid JSON", fileName, line));
  }
  NetworkConfig updated = config;  // all or nothing
  try {
    ApplyJson(updated, root);
  } catch (const Fault& fault) {
    std::string where = Joined(fault.path);
    throw ConfigError(
        fmt::format("{}:{}: {}{}", fileName, LineOf(text, fault.path), where.empty() ? "" : where + ": ", fault.what));
  }
  config = std::move(updated);
}

void Network::LoadConfigFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConfigError(fmt::format("{}: cannot read the file", path));
  std::stringstream buffer;
  buffer << in.rdbuf();
  ApplyConfigJson(buffer.str(), path);
}

// ---- scenario commands and values -----------------------------------------------------------------

namespace {

bool YesNo(const std::string& word, const std::string& command) {
  if (word == "yes") return true;
  if (word == "no") return false;
  throw ConfigError(fmt::format("{}: expected yes or no, got \"{}\"", command, word));
}

double ParseSeconds(const std::string& word, const std::string& command) {
  try {
    std::size_t used = 0;
    double value = std::stod(word, &used);
    if (used == word.size() && value >= 0) return value;
  } catch (const std::exception&) {}
  throw ConfigError(fmt::format("{}: expected seconds, got \"{}\"", command, word));
}

// An optional trailing "after S" starting at tokens[from]; the current delay when absent.
std::optional<double> AfterClause(const std::vector<std::string>& t, std::size_t from, const std::string& command) {
  if (t.size() == from) return std::nullopt;
  if (t.size() != from + 2 || t[from] != "after") throw ConfigError(command + ": expected \"after S\" at the end");
  return ParseSeconds(t[from + 1], command);
}

std::string Usage(const std::vector<std::string>& t) {
  std::string out;
  for (auto& word : t) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace

bool Network::Command(const std::vector<std::string>& tokens) { return ApplyCommand(config, tokens); }

bool ApplyCommand(NetworkConfig& config, const std::vector<std::string>& t) {
  if (t.empty()) return false;
  const std::string line = Usage(t);
  auto need = [&](std::size_t n) {
    if (t.size() < n) throw ConfigError(line + ": too few words");
  };
  if (t[0] == "ads") {
    need(3);
    if (t[1] == "viewer") {
      if (t[2] == "reward" && t.size() == 4) {
        config.viewer.reward = YesNo(t[3], line);
      } else if (t[2] == "close" && t.size() == 5 && t[3] == "after") {
        config.viewer.closeAfter = ParseSeconds(t[4], line);
      } else {
        throw ConfigError(line + ": expected \"ads viewer reward yes|no\" or \"ads viewer close after S\"");
      }
      return true;
    }
    std::vector<Format> targets;
    if (t[1] == "all") {
      targets.assign(std::begin(kFormats), std::end(kFormats));
    } else if (auto format = ParseFormat(t[1])) {
      targets.push_back(*format);
    } else {
      throw ConfigError(line + ": unknown format \"" + t[1] + "\"");
    }
    need(4);
    if (t[2] == "load") {
      auto answer = ParseAnswer(t[3]);
      if (!answer) throw ConfigError(line + ": expected fill, error, empty or never");
      auto after = AfterClause(t, 4, line);
      for (Format f : targets) {
        config.of(f).load = *answer;
        if (after) config.of(f).loadAfter = *after;
      }
    } else if (t[2] == "showable" && t.size() == 4) {
      bool yes = YesNo(t[3], line);
      for (Format f : targets) config.of(f).showable = yes;
    } else if (t[2] == "show" && t.size() == 4) {
      if (t[3] != "ok" && t[3] != "fail") throw ConfigError(line + ": expected ok or fail");
      for (Format f : targets) config.of(f).showOk = t[3] == "ok";
    } else {
      throw ConfigError(line + ": expected load, showable or show");
    }
    return true;
  }
  if (t[0] == "consent") {
    need(3);
    auto& c = config.consent;
    auto okError = [&](bool& ok, double& after) {
      if (t[2] != "ok" && t[2] != "error") throw ConfigError(line + ": expected ok or error");
      auto delay = AfterClause(t, 3, line);
      ok = t[2] == "ok";
      if (delay) after = *delay;
    };
    if (t[1] == "can-request" && t.size() == 3) {
      c.canRequest = YesNo(t[2], line);
    } else if (t[1] == "update") {
      okError(c.updateOk, c.updateAfter);
    } else if (t[1] == "form") {
      okError(c.formOk, c.formAfter);
    } else if (t[1] == "after-form" && t.size() == 3) {
      c.afterForm = YesNo(t[2], line);
    } else {
      throw ConfigError(line + ": expected can-request, update, form or after-form");
    }
    return true;
  }
  if (t[0] == "mobileads") {
    need(3);
    if (t[1] == "init") {
      if (t[2] != "status" && t[2] != "nostatus") throw ConfigError(line + ": expected status or nostatus");
      auto delay = AfterClause(t, 3, line);
      config.init.status = t[2] == "status";
      if (delay) config.init.after = *delay;
    } else if (t[1] == "adapter" && t.size() == 4) {
      if (t[3] != "ready" && t[3] != "notready") throw ConfigError(line + ": expected ready or notready");
      AdapterState state = t[3] == "ready" ? AdapterState::Ready : AdapterState::NotReady;
      bool found = false;
      for (auto& [name, s] : config.init.adapters)
        if (name == t[2]) s = state, found = true;
      if (!found) config.init.adapters.push_back({t[2], state});
    } else {
      throw ConfigError(line + ": expected init or adapter");
    }
    return true;
  }
  return false;
}

std::string Network::Value(const std::vector<std::string>& t) const {
  const std::string line = Usage(t);
  if (t.size() < 2 || t[0] != "sdk") throw ConfigError(line + ": not an sdk value");
  auto format = [&]() -> std::optional<Format> {
    if (t.size() != 3) throw ConfigError(line + ": expected a format");
    if (t[2] == "all") return std::nullopt;
    auto f = ParseFormat(t[2]);
    if (!f) throw ConfigError(line + ": unknown format \"" + t[2] + "\"");
    return f;
  };
  auto sum = [](const std::array<int, 5>& counts, std::optional<Format> f) {
    return f ? counts[static_cast<std::size_t>(*f)] : std::accumulate(counts.begin(), counts.end(), 0);
  };
  const std::string& what = t[1];
  if (what == "loads") return std::to_string(sum(record.loads, format()));
  if (what == "shows") return std::to_string(sum(record.shows, format()));
  if (what == "last-unit") {
    auto f = format();
    if (!f) throw ConfigError(line + ": expected one format");
    const std::string& unit = record.lastUnit[static_cast<std::size_t>(*f)];
    return unit.empty() ? "none" : unit;
  }
  if (what == "config" && t.size() == 2)
    return record.requestConfiguration ? record.requestConfiguration->ToString() : "none";
  if (what == "live") {
    if (t.size() == 2) return std::to_string(LiveHandles());
    auto f = format();
    return std::to_string(f ? LiveHandles(*f) : LiveHandles());
  }
  if (t.size() == 2) {
    if (what == "init-calls") return std::to_string(record.initializeCalls);
    if (what == "consent-updates") return std::to_string(record.consentUpdates);
    if (what == "consent-forms") return std::to_string(record.consentForms);
    if (what == "rewards") return std::to_string(record.rewardsEarned);
    if (what == "debug-geography") {
      if (!record.lastConsentParameters) return "none";
      auto& debug = record.lastConsentParameters->debugSettings;
      if (!debug) return "none";
      return debug->geography == DebugGeography::EEA      ? "EEA"
             : debug->geography == DebugGeography::NotEEA ? "NotEEA"
                                                          : "Disabled";
    }
  }
  throw ConfigError(line + ": unknown sdk value");
}

}  // namespace ads_sdk
