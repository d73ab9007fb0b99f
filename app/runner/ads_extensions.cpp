// The simulated ad network in the scenario language: the commands `ads`, `consent` and
// `mobileads`, the value `sdk`, the --ads file, and the app-state changes of `app`.
//
// Each command is a row of a table: its words, and a setter that reads the rest of the line
// when the file is read (so a bad line exits 2 before any frame) and returns the change to
// make to the network's settings when the run reaches the line.
#include <numeric>

#include <fmt/format.h>

#include "app/runner/args.h"
#include "app/runner/extensions.h"
#include "app/runner/reading.h"
#include "app/runner/run.h"
#include "platform/ads_sdk/network.h"
#include "platform/ads_sdk/network_config.h"

namespace runner {

namespace {

using ads_sdk::Format;
using ads_sdk::NetworkConfig;

// What a command does to the settings when the run reaches it.
using Change = std::function<void(NetworkConfig&)>;

// The words of the line as written, for messages: "ads rewarded load sometimes".
std::string Said(std::string_view keyword, const ArgReader& args) {
  std::string out(keyword);
  for (const Token& token : args.tokens()) out += " " + token.text;
  return out;
}

// The messages name the whole command, then what is wrong with it.
struct Words {
  std::string_view keyword;
  ArgReader& args;
  [[noreturn]] void Refuse(std::string_view what) const { args.Fail(fmt::format("{}: {}", Said(keyword, args), what)); }
  std::string Next() const {
    if (args.AtEnd()) Refuse("too few words");
    return args.Next("word").text;
  }
  // One of the words listed; anything else is refused with `expected`.
  std::string Choice(std::initializer_list<std::string_view> choices, std::string_view expected) const {
    std::string word = Next();
    for (auto choice : choices)
      if (word == choice) return word;
    Refuse(expected);
  }
  bool YesNo() const {
    std::string word = Next();
    if (word != "yes" && word != "no") Refuse(fmt::format("expected yes or no, got \"{}\"", word));
    return word == "yes";
  }
  double Seconds() const {
    std::string word = Next();
    auto value = ReadNumber(word);
    if (!value || *value < 0 || *value > 1e6) Refuse(fmt::format("expected seconds, got \"{}\"", word));
    return *value;
  }
  // An optional trailing "after S".
  std::optional<double> After() const {
    if (args.AtEnd()) return std::nullopt;
    if (args.Peek().text != "after") Refuse("expected \"after S\" at the end");
    args.Next("after");
    double seconds = Seconds();
    End();
    return seconds;
  }
  void End() const {
    if (!args.AtEnd()) Refuse(fmt::format("unexpected \"{}\"", args.Peek().text));
  }
};

// ---- ads FORMAT SETTING ... -------------------------------------------------------------------------

using FormatSetter = Change (*)(const Words&, std::vector<Format> formats);

Change LoadSetting(const Words& w, std::vector<Format> formats) {
  auto answer = ads_sdk::ParseLoadAnswer(w.Next());
  if (!answer) w.Refuse("expected fill, error, empty or never");
  auto after = w.After();
  return [formats, answer = *answer, after](NetworkConfig& c) {
    for (Format f : formats) {
      c.of(f).load = answer;
      if (after) c.of(f).loadAfter = *after;
    }
  };
}

Change ShowableSetting(const Words& w, std::vector<Format> formats) {
  bool yes = w.YesNo();
  w.End();
  return [formats, yes](NetworkConfig& c) {
    for (Format f : formats) c.of(f).showable = yes;
  };
}

Change ShowSetting(const Words& w, std::vector<Format> formats) {
  bool ok = w.Choice({"ok", "fail"}, "expected ok or fail") == "ok";
  w.End();
  return [formats, ok](NetworkConfig& c) {
    for (Format f : formats) c.of(f).showOk = ok;
  };
}

const std::map<std::string, FormatSetter, std::less<>> kFormatSettings = {
    {"load", LoadSetting},
    {"showable", ShowableSetting},
    {"show", ShowSetting},
};

// ads viewer ...
const std::map<std::string, Change (*)(const Words&), std::less<>> kViewerSettings = {
    {"reward",
     [](const Words& w) -> Change {
       bool yes = w.YesNo();
       w.End();
       return [yes](NetworkConfig& c) { c.viewer.reward = yes; };
     }},
    {"close",
     [](const Words& w) -> Change {
       if (w.Next() != "after") w.Refuse("expected \"ads viewer close after S\"");
       double seconds = w.Seconds();
       w.End();
       return [seconds](NetworkConfig& c) { c.viewer.closeAfter = seconds; };
     }},
};

Change ReadAds(const Words& w) {
  std::string subject = w.Next();
  if (subject == "viewer") {
    auto setting = kViewerSettings.find(w.Next());
    if (setting == kViewerSettings.end())
      w.Refuse("expected \"ads viewer reward yes|no\" or \"ads viewer close after S\"");
    return setting->second(w);
  }
  std::vector<Format> formats;
  if (subject == "all")
    formats.assign(std::begin(ads_sdk::kFormats), std::end(ads_sdk::kFormats));
  else if (auto format = ads_sdk::ParseFormat(subject))
    formats.push_back(*format);
  else
    w.Refuse(fmt::format("unknown format \"{}\"", subject));
  auto setting = kFormatSettings.find(w.Next());
  if (setting == kFormatSettings.end()) w.Refuse("expected load, showable or show");
  return setting->second(w, std::move(formats));
}

// ---- consent ... ------------------------------------------------------------------------------------

// An answer of the consent component: ok or error, with an optional new delay.
Change ConsentAnswer(const Words& w, bool ads_sdk::ConsentBehaviour::*ok, double ads_sdk::ConsentBehaviour::*after) {
  bool yes = w.Choice({"ok", "error"}, "expected ok or error") == "ok";
  auto delay = w.After();
  return [=](NetworkConfig& c) {
    c.consent.*ok = yes;
    if (delay) c.consent.*after = *delay;
  };
}

const std::map<std::string, Change (*)(const Words&), std::less<>> kConsentSettings = {
    {"can-request",
     [](const Words& w) -> Change {
       bool yes = w.YesNo();
       w.End();
       return [yes](NetworkConfig& c) { c.consent.canRequest = yes; };
     }},
    {"update",
     [](const Words& w) {
       return ConsentAnswer(w, &ads_sdk::ConsentBehaviour::updateOk, &ads_sdk::ConsentBehaviour::updateAfter);
     }},
    {"form",
     [](const Words& w) {
       return ConsentAnswer(w, &ads_sdk::ConsentBehaviour::formOk, &ads_sdk::ConsentBehaviour::formAfter);
     }},
    {"after-form",
     [](const Words& w) -> Change {
       bool yes = w.YesNo();
       w.End();
       return [yes](NetworkConfig& c) { c.consent.afterForm = yes; };
     }},
};

Change ReadConsent(const Words& w) {
  auto setting = kConsentSettings.find(w.Next());
  if (setting == kConsentSettings.end()) w.Refuse("expected can-request, update, form or after-form");
  return setting->second(w);
}

// ---- mobileads ... ----------------------------------------------------------------------------------

const std::map<std::string, Change (*)(const Words&), std::less<>> kMobileAdsSettings = {
    {"init",
     [](const Words& w) -> Change {
       bool status = w.Choice({"status", "nostatus"}, "expected status or nostatus") == "status";
       auto delay = w.After();
       return [status, delay](NetworkConfig& c) {
         c.init.status = status;
         if (delay) c.init.after = *delay;
       };
     }},
    {"adapter",
     [](const Words& w) -> Change {
       std::string name = w.Next();
       auto state = w.Choice({"ready", "notready"}, "expected ready or notready") == "ready"
                        ? ads_sdk::AdapterState::Ready
                        : ads_sdk::AdapterState::NotReady;
       w.End();
       // Adds the adapter at the end of the map, or changes its state.
       return [name, state](NetworkConfig& c) {
         for (auto& [known, s] : c.init.adapters)
           if (known == name) return void(s = state);
         c.init.adapters.push_back({name, state});
       };
     }},
};

Change ReadMobileAds(const Words& w) {
  auto setting = kMobileAdsSettings.find(w.Next());
  if (setting == kMobileAdsSettings.end()) w.Refuse("expected init or adapter");
  return setting->second(w);
}

CommandSpec NetworkCommand(std::string keyword, Change (*read)(const Words&)) {
  return {.parse = [keyword, read](ArgReader& args) -> Action {
    Change change = read(Words{keyword, args});
    return [change](Run&) { change(ads_sdk::Network::Instance().config); };
  }};
}

// ---- sdk VALUE --------------------------------------------------------------------------------------

// A format named after the value's word, or every format for `all`.
std::optional<Format> ValueFormat(const Words& w) {
  std::string word = w.Next();
  w.End();
  if (word == "all") return std::nullopt;
  auto format = ads_sdk::ParseFormat(word);
  if (!format) w.Refuse(fmt::format("unknown format \"{}\"", word));
  return format;
}

int Count(const std::array<int, 5>& counts, std::optional<Format> format) {
  return format ? counts[static_cast<std::size_t>(*format)] : std::accumulate(counts.begin(), counts.end(), 0);
}

using Reader = std::function<std::string(const ads_sdk::Network&)>;

// What the network was asked, read when the line is reached.
Reader Counter(int ads_sdk::NetworkRecord::*field) {
  return [field](const ads_sdk::Network& n) { return std::to_string(n.record.*field); };
}

const std::map<std::string, Reader (*)(const Words&), std::less<>> kSdkValues = {
    {"loads",
     [](const Words& w) -> Reader {
       auto f = ValueFormat(w);
       return [f](const ads_sdk::Network& n) { return std::to_string(Count(n.record.loads, f)); };
     }},
    {"shows",
     [](const Words& w) -> Reader {
       auto f = ValueFormat(w);
       return [f](const ads_sdk::Network& n) { return std::to_string(Count(n.record.shows, f)); };
     }},
    {"last-unit",
     [](const Words& w) -> Reader {
       auto f = ValueFormat(w);
       if (!f) w.Refuse("expected one format");
       return [f](const ads_sdk::Network& n) {
         const std::string& unit = n.record.lastUnit[static_cast<std::size_t>(*f)];
         return unit.empty() ? std::string("none") : unit;
       };
     }},
    {"live",
     [](const Words& w) -> Reader {
       std::optional<Format> f;
       if (!w.args.AtEnd()) f = ValueFormat(w);
       return [f](const ads_sdk::Network& n) { return std::to_string(f ? n.LiveHandles(*f) : n.LiveHandles()); };
     }},
    {"config",
     [](const Words& w) -> Reader {
       w.End();
       return [](const ads_sdk::Network& n) {
         return n.record.requestConfiguration ? n.record.requestConfiguration->ToString() : std::string("none");
       };
     }},
    {"init-calls",
     [](const Words& w) {
       w.End();
       return Counter(&ads_sdk::NetworkRecord::initializeCalls);
     }},
    {"consent-updates",
     [](const Words& w) {
       w.End();
       return Counter(&ads_sdk::NetworkRecord::consentUpdates);
     }},
    {"consent-forms",
     [](const Words& w) {
       w.End();
       return Counter(&ads_sdk::NetworkRecord::consentForms);
     }},
    {"rewards",
     [](const Words& w) {
       w.End();
       return Counter(&ads_sdk::NetworkRecord::rewardsEarned);
     }},
    {"debug-geography",
     [](const Words& w) -> Reader {
       w.End();
       return [](const ads_sdk::Network& n) -> std::string {
         const auto& parameters = n.record.lastConsentParameters;
         if (!parameters || !parameters->debugSettings) return "none";
         switch (parameters->debugSettings->geography) {
           case ads_sdk::DebugGeography::EEA:
             return "EEA";
           case ads_sdk::DebugGeography::NotEEA:
             return "NotEEA";
           case ads_sdk::DebugGeography::Disabled:
             break;
         }
         return "Disabled";
       };
     }},
};

Evaluator SdkValue(ArgReader& args) {
  Words w{"sdk", args};
  std::string what = w.Next();
  auto value = kSdkValues.find(what);
  if (value == kSdkValues.end()) w.Refuse("unknown sdk value");
  Reader read = value->second(w);
  return [read](Run&) { return Reading::Text(read(ads_sdk::Network::Instance())); };
}

}  // namespace

void RegisterAdsExtensions(Extensions& x) {
  x.AddCommand("ads", NetworkCommand("ads", ReadAds));
  x.AddCommand("consent", NetworkCommand("consent", ReadConsent));
  x.AddCommand("mobileads", NetworkCommand("mobileads", ReadMobileAds));
  x.AddValue("sdk", SdkValue);
  x.AddRunSetup([](Run&) { ads_sdk::Network::Instance().Reset(); });
  x.SetAdsConfigReader(
      [](const std::string& path, Run&) { ads_sdk::ReadConfigFile(ads_sdk::Network::Instance().config, path); });
  x.AddAppStateListener([](AppState state, Run&) {
    ads_sdk::AppStateNotifier::Notify(state == AppState::Background ? ads_sdk::AppState::Background
                                                                    : ads_sdk::AppState::Foreground);
  });
}

}  // namespace runner
