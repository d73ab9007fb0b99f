// The simulated ad network in the scenario language: the commands `ads`, `consent` and
// `mobileads`, the value `sdk`, the --ads file, and the app-state changes of `app`.
//
// Each command is a row of a table: its words, and a setter that reads the rest of the line
// when the file is read (so a bad line exits 2 before any frame) and returns the change to
// make to the network's settings when the run reaches the line.
#include <algorithm>
#include <numeric>
#include <random>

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
  // Joins every token of the line, read or not, with single spaces, so a message shows the whole
  // command however far reading had got when it failed.
  std::string out(keyword);
  for (const Token& token : args.tokens()) out += " " + token.text;
  return out;
}

// The messages name the whole command, then what is wrong with it.
struct Words {
  // Both members only borrow: the keyword's text and the reader must outlive this object, which
  // lasts for one parse. Closures returned by the setters run much later, so they capture the
  // values read and not the Words.
  std::string_view keyword;
  ArgReader& args;
  // Marked noreturn because the code after a refusal relies on it: callers dereference an optional
  // right after checking it here, and Choice ends on this call without a return.
  [[noreturn]] void Refuse(std::string_view what) const { args.Fail(fmt::format("{}: {}", Said(keyword, args), what)); }
  std::string Next() const {
    // Tested here first, so that a line that is too short is refused in the same form as the other
    // errors, with the full command in front.
    if (args.AtEnd()) Refuse("too few words");
    return args.Next("word").text;
  }
  // One of the words listed; anything else is refused with `expected`.
  std::string Choice(std::initializer_list<std::string_view> choices, std::string_view expected) const {
    // The result is one of the choices, so a caller with two of them may compare with one and take
    // anything else as the other.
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
    // Fractions pass and both ends of the range count: 0, 2.5 and 1000000 are accepted, -1 is
    // refused. The word is kept so that the message can quote what was written.
    auto value = ReadNumber(word);
    if (!value || *value < 0 || *value > 1e6) Refuse(fmt::format("expected seconds, got \"{}\"", word));
    return *value;
  }
  // An optional trailing "after S".
  std::optional<double> After() const {
    // An empty result means that no delay was written, and the setters then leave the delay
    // already in force alone. That differs from "after 0", which sets it to zero.
    if (args.AtEnd()) return std::nullopt;
    if (args.Peek().text != "after") Refuse("expected \"after S\" at the end");
    args.Next("after");
    double seconds = Seconds();
    // The delay closes the line, so a setter that calls After needs no End of its own: "after 2 x"
    // is refused here for the "x".
    End();
    return seconds;
  }
  // Each setter has to reach this check, directly or through After, or read on until the line is
  // used up. Otherwise surplus words would be dropped in silence.
  void End() const {
    if (!args.AtEnd()) Refuse(fmt::format("unexpected \"{}\"", args.Peek().text));
  }
};

// ---- ads FORMAT|all|unit UNIT SETTING ... ---------------------------------------------------------

// A change to how a format, or one ad unit, is answered.
using BehaviourChange = std::function<void(ads_sdk::FormatBehaviour&)>;
using BehaviourSetter = BehaviourChange (*)(const Words&);

// `load error` may name the error's code: one the SDK documents for loads.
BehaviourChange LoadSetting(const Words& w) {
  auto answer = ads_sdk::ParseLoadAnswer(w.Next());
  if (!answer) w.Refuse("expected fill, error, empty or never");
  std::optional<int> code;
  // Peeking for "after" keeps the delay from being taken for a code: "load error after 2" has no
  // code and a delay of 2, while "load error 3 after 2" has both. A number after any other answer
  // falls through to After, which refuses it.
  if (*answer == ads_sdk::LoadAnswer::Error && !w.args.AtEnd() && w.args.Peek().text != "after") {
    std::string word = w.Next();
    auto number = ReadNumber(word);
    // The order matters: the number is dereferenced only once it is known to exist. The test for a
    // point refuses "3.0" as well as "3.5", since a code is written as a whole number.
    if (!number || word.find('.') != std::string::npos || !ads_sdk::LoadErrorText(static_cast<int>(*number)))
      w.Refuse(fmt::format("expected a load error code (0, 1, 2, 3, 8, 9 or 11), got \"{}\"", word));
    code = static_cast<int>(*number);
  }
  auto after = w.After();
  return [answer = *answer, code, after](ads_sdk::FormatBehaviour& b) {
    b.load = answer;
    // A new code clears the message, so text set for an earlier code does not stay beside it. With
    // no code on the line, both keep their present values, and the same goes for the delay below.
    if (code) b.errorCode = *code, b.errorMessage.clear();
    if (after) b.loadAfter = *after;
  };
}

// Reads and checks the line now, and returns a closure holding just the bool, to be applied to one
// format or unit when the run gets there.
BehaviourChange ShowableSetting(const Words& w) {
  bool yes = w.YesNo();
  w.End();
  return [yes](ads_sdk::FormatBehaviour& b) { b.showable = yes; };
}

// `show fail` may name the error's code: one the SDK documents for shows.
BehaviourChange ShowSetting(const Words& w) {
  bool ok = w.Choice({"ok", "fail"}, "expected ok or fail") == "ok";
  std::optional<int> code;
  // A code is looked for only after "fail". In "show ok 1" the 1 is left unread, and End refuses
  // it.
  if (!ok && !w.args.AtEnd()) {
    std::string word = w.Next();
    auto number = ReadNumber(word);
    if (!number || word.find('.') != std::string::npos || !ads_sdk::ShowErrorText(static_cast<int>(*number)))
      w.Refuse(fmt::format("expected a show error code (0 to 4), got \"{}\"", word));
    code = static_cast<int>(*number);
  }
  w.End();
  return [ok, code](ads_sdk::FormatBehaviour& b) {
    b.showOk = ok;
    // As with loads, naming a code drops the message that went with the previous one; a bare "show
    // fail" leaves code and message as they were.
    if (code) b.showErrorCode = *code, b.showErrorMessage.clear();
  };
}

// A number of seconds for one field: `timeout S`, `validity S`, `refresh S`.
template <double ads_sdk::FormatBehaviour::*field>
BehaviourChange SecondsSetting(const Words& w) {
  // The field is a template argument and not a captured value, so each instance is a plain
  // function that fits the BehaviourSetter pointers in the table.
  double seconds = w.Seconds();
  w.End();
  return [seconds](ads_sdk::FormatBehaviour& b) { b.*field = seconds; };
}

// Real ad units refresh every 30 to 120 seconds or not at all: other intervals are refused.
BehaviourChange RefreshSetting(const Words& w) {
  std::string word = w.Next();
  auto seconds = ReadNumber(word);
  // The range is decided by ValidRefresh and the wording comes from kRefreshExpected, so this
  // setter holds no limits of its own. Seconds() is not used because its range is wider.
  if (!seconds || !ads_sdk::ValidRefresh(*seconds))
    w.Refuse(fmt::format("{}, got \"{}\"", ads_sdk::kRefreshExpected, word));
  w.End();
  return [seconds = *seconds](ads_sdk::FormatBehaviour& b) { b.refresh = seconds; };
}

// `cap N per S`: the unit's frequency cap, N impressions within S seconds.
BehaviourChange CapSetting(const Words& w) {
  // The upper limit also guards the cast to int below: a count of at most 1000000 fits. "cap 3 per
  // 60" stores 3 impressions and 60 seconds.
  long long impressions = w.args.Integer("impressions", 1, 1000000);
  if (w.Next() != "per") w.Refuse("expected \"cap N per S\"");
  double seconds = w.Seconds();
  w.End();
  return [impressions, seconds](ads_sdk::FormatBehaviour& b) {
    b.capImpressions = static_cast<int>(impressions);
    b.capSeconds = seconds;
  };
}

// Takes a share and not a percentage: 0, 0.25 and 1 pass, with both ends included, while 25 is
// refused.
BehaviourChange FillRateSetting(const Words& w) {
  std::string word = w.Next();
  auto share = ReadNumber(word);
  if (!share || *share < 0 || *share > 1) w.Refuse(fmt::format("expected a share from 0 to 1, got \"{}\"", word));
  w.End();
  return [share = *share](ads_sdk::FormatBehaviour& b) { b.fillRate = share; };
}

// The amount is stored as a long long, so a word with a point is refused outright instead of being
// cut down: "2500" is stored as 2500, but "2500.0" ends the reading.
BehaviourChange PaidSetting(const Words& w) {
  std::string word = w.Next();
  auto micros = ReadNumber(word);
  if (!micros || *micros < 0 || word.find('.') != std::string::npos)
    w.Refuse(fmt::format("expected whole micros, 0 or more, got \"{}\"", word));
  w.End();
  return [micros = static_cast<long long>(*micros)](ads_sdk::FormatBehaviour& b) { b.paidMicros = micros; };
}

// One table serves both "ads FORMAT" and "ads unit UNIT", because each row yields a change to a
// single FormatBehaviour and the caller decides where it goes. A setter is entered with the
// setting's name already read.
const std::map<std::string, BehaviourSetter, std::less<>> kFormatSettings = {
    {"load", LoadSetting},
    {"showable", ShowableSetting},
    {"show", ShowSetting},
    {"fill-rate", FillRateSetting},
    {"timeout", SecondsSetting<&ads_sdk::FormatBehaviour::timeout>},
    {"validity", SecondsSetting<&ads_sdk::FormatBehaviour::validity>},
    {"refresh", RefreshSetting},
    {"paid", PaidSetting},
    {"cap", CapSetting},
};
// Written by hand, so a new row in the table needs its name added here too. The last two names are
// not in the table: ReadAdsLine handles them before the lookup.
constexpr const char* kFormatSettingNames =
    "load, showable, show, fill-rate, timeout, validity, refresh, paid, cap, age or click";

// What happens to the ads themselves rather than to the settings: `ads FORMAT age S` makes the
// held ads older at once; `ads FORMAT click [N]` clicks the open ad of the format (a banner: the
// Nth on screen, from 1). Both act on the network when the line is reached.
using NetworkAction = std::function<void(ads_sdk::Network&)>;

// The format is empty for "ads all age S" and is passed on to AddAge in that form. The seconds are
// checked at reading time, but the ads aged are those held when the line is reached.
NetworkAction AgeAction(const Words& w, std::optional<Format> format) {
  double seconds = w.Seconds();
  w.End();
  return [format, seconds](ads_sdk::Network& n) { n.AddAge(format, seconds); };
}

// Needs one format, so "ads all click" is refused while the file is read. Banners are picked by
// position on screen, and the other formats go through the one open ad.
NetworkAction ClickAction(const Words& w, std::optional<Format> format) {
  if (!format) w.Refuse("expected one format to click");
  long long nth = 1;
  // Only a banner may be followed by a number. For other formats it stays unread, and End refuses
  // it.
  if (*format == Format::Banner && !w.args.AtEnd()) nth = w.args.Integer("banner on screen", 1, 100);
  w.End();
  if (*format == Format::Banner)
    return [nth](ads_sdk::Network& n) {
      // How many banners are showing is known only now, so the position is tested here and not
      // during reading. It counts from 1: "click 2" takes index 1, and with a single banner on
      // screen it does nothing.
      auto shown = n.BannersOnScreen();
      if (static_cast<std::size_t>(nth) <= shown.size()) n.ClickBanner(shown[static_cast<std::size_t>(nth - 1)]);
    };
  return [format](ads_sdk::Network& n) {
    // Does nothing when no ad is open or the open one has another format, so the line is harmless
    // at the wrong moment but gives no error either.
    if (auto open = n.OpenAd(); open && open->format() == *format) n.Click(open);
  };
}

// ads viewer ...
const std::map<std::string, Change (*)(const Words&), std::less<>> kViewerSettings = {
    {"reward",
     [](const Words& w) -> Change {
       // yes or no: whether the reward is earned; before-close or after-close: when it comes.
       std::string word =
           w.Choice({"yes", "no", "before-close", "after-close"}, "expected yes, no, before-close or after-close");
       w.End();
       // The four words set two separate fields. "reward yes" leaves the timing alone and "reward
       // after-close" leaves open whether the reward is earned, so a scenario that wants to fix
       // both uses two lines.
       if (word == "yes" || word == "no") return [yes = word == "yes"](NetworkConfig& c) { c.viewer.reward = yes; };
       return [after = word == "after-close"](NetworkConfig& c) { c.viewer.rewardAfterClose = after; };
     }},
    {"close",
     [](const Words& w) -> Change {
       // "after" is compulsory here, so the word is read directly: After() would accept a line
       // without it.
       if (w.Next() != "after") w.Refuse("expected \"ads viewer close after S\"");
       double seconds = w.Seconds();
       w.End();
       return [seconds](NetworkConfig& c) { c.viewer.closeAfter = seconds; };
     }},
    {"click",
     [](const Words& w) -> Change {
       bool yes = w.YesNo();
       auto after = w.After();
       return [yes, after](NetworkConfig& c) {
         c.viewer.click = yes;
         // "click yes" with no delay keeps the clickAfter set before.
         if (after) c.viewer.clickAfter = *after;
       };
     }},
    {"return",
     [](const Words& w) -> Change {
       if (w.Next() != "after") w.Refuse("expected \"ads viewer return after S\"");
       double seconds = w.Seconds();
       w.End();
       return [seconds](NetworkConfig& c) { c.viewer.returnAfter = seconds; };
     }},
};

// An `ads` line does one of three things when reached: change settings, or act on the network.
struct AdsLine {
  // ReadAdsLine fills exactly one of the two and leaves the other empty. Calling an empty
  // std::function throws, so test a member before calling it.
  Change change;
  NetworkAction action;
};

// Reads the subject first, then the setting's name, and hands the rest of the line to the setter
// found in a table. Every word is checked here, so what it returns can run later without parsing
// anything.
AdsLine ReadAdsLine(const Words& w) {
  std::string subject = w.Next();
  if (subject == "viewer") {
    auto setting = kViewerSettings.find(w.Next());
    if (setting == kViewerSettings.end())
      w.Refuse(
          "expected \"ads viewer reward yes|no|before-close|after-close\", \"ads viewer close after S\", \"ads viewer "
          "click yes|no [after S]\" or \"ads viewer return after S\"");
    return {setting->second(w), nullptr};
  }
  // These three record the subject. A unit fills `unit` alone, "all" fills `formats` alone, and a
  // named format fills both `formats` and `one`. So an empty `one` with no unit means "all".
  std::optional<std::string> unit;
  std::vector<Format> formats;
  std::optional<Format> one;
  if (subject == "unit") {
    // Any word is accepted as a unit, so a misspelt one is not reported here.
    unit = w.Next();
  } else if (subject == "all") {
    formats.assign(std::begin(ads_sdk::kFormats), std::end(ads_sdk::kFormats));
  } else if (auto format = ads_sdk::ParseFormat(subject)) {
    formats.push_back(*format);
    one = format;
  } else {
    w.Refuse(fmt::format("unknown format \"{}\"", subject));
  }
  std::string what = w.Next();
  // Tested before the table because these act on the ads themselves. For a unit both words fall
  // through to the lookup, which has no such rows, and the line is refused.
  if (!unit && what == "age") return {nullptr, AgeAction(w, one)};
  if (!unit && what == "click") return {nullptr, ClickAction(w, one)};
  auto setting = kFormatSettings.find(what);
  if (setting == kFormatSettings.end()) w.Refuse(fmt::format("expected {}", unit ? "a setting" : kFormatSettingNames));
  BehaviourChange change = setting->second(w);
  // A unit's change is not applied here but added to the list under its name, in the order the
  // lines are reached. The first change for a unit creates the list.
  if (unit) return {[unit = *unit, change](NetworkConfig& c) { c.units[unit].push_back(change); }, nullptr};
  // The formats and the change are captured by value, since the locals are gone when this runs.
  // For "all" the same change is applied to each format in turn.
  return {[formats, change](NetworkConfig& c) {
            for (Format f : formats) change(c.of(f));
          },
          nullptr};
}

// ---- consent ... ------------------------------------------------------------------------------------

// An answer of the consent component: ok or error, with an optional new delay.
Change ConsentAnswer(const Words& w, bool ads_sdk::ConsentBehaviour::*ok, double ads_sdk::ConsentBehaviour::*after) {
  // The two member pointers choose which pair of fields is set, so one reader serves update, form
  // and privacy-form. "update error after 3" clears updateOk and sets updateAfter to 3.
  bool yes = w.Choice({"ok", "error"}, "expected ok or error") == "ok";
  auto delay = w.After();
  return [=](NetworkConfig& c) {
    c.consent.*ok = yes;
    // Without "after S" the earlier delay stays in force.
    if (delay) c.consent.*after = *delay;
  };
}

// Rows with a yes or no call End themselves; those built on ConsentAnswer get that check from
// After.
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
    {"privacy-form",
     [](const Words& w) {
       return ConsentAnswer(w, &ads_sdk::ConsentBehaviour::privacyFormOk, &ads_sdk::ConsentBehaviour::privacyFormAfter);
     }},
    {"test-device",
     [](const Words& w) -> Change {
       bool yes = w.YesNo();
       w.End();
       return [yes](NetworkConfig& c) { c.consent.testDevice = yes; };
     }},
    {"region",
     [](const Words& w) -> Change {
       // Choice lets just two words through, so false here means "other" and not an unknown
       // region.
       bool eea = w.Choice({"eea", "other"}, "expected eea or other") == "eea";
       w.End();
       return [eea](NetworkConfig& c) { c.consent.region = eea ? ads_sdk::Region::EEA : ads_sdk::Region::Other; };
     }},
};

// Consumes the setting's name and leaves the reader at the first word after it, where the row's
// function expects to start.
Change ReadConsent(const Words& w) {
  auto setting = kConsentSettings.find(w.Next());
  if (setting == kConsentSettings.end())
    w.Refuse("expected can-request, update, form, after-form, privacy-form, region or test-device");
  return setting->second(w);
}

// ---- mobileads ... ----------------------------------------------------------------------------------

const std::map<std::string, Change (*)(const Words&), std::less<>> kMobileAdsSettings = {
    {"init",
     [](const Words& w) -> Change {
       // Choice has already refused other words, so the comparison yields false for "nostatus"
       // alone.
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
       // Left empty unless the line names them, so that changing an adapter's state does not put
       // its fill rate or latency back to a default.
       std::optional<double> fill, latency;
       // Takes the pairs in any order until the line is used up, which is why no End follows. A
       // repeated word replaces the earlier value: "fill-rate 0.2 fill-rate 0.5" ends as 0.5.
       while (!w.args.AtEnd()) {
         std::string what = w.Choice({"fill-rate", "latency"}, "expected \"fill-rate P\" or \"latency S\"");
         if (what == "latency") {
           latency = w.Seconds();
           continue;
         }
         std::string word = w.Next();
         auto share = ReadNumber(word);
         if (!share || *share < 0 || *share > 1)
           w.Refuse(fmt::format("expected a share from 0 to 1, got \"{}\"", word));
         fill = *share;
       }
       // Adds the adapter at the end of the map, or changes it.
       return [name, state, fill, latency](NetworkConfig& c) {
         // Matching by name keeps these lines from adding the same adapter twice. The search runs
         // when the line is reached, so it also sees adapters added by earlier lines.
         auto found = std::find_if(c.init.adapters.begin(), c.init.adapters.end(),
                                   [&](const ads_sdk::MediationAdapter& a) { return a.name == name; });
         // A new adapter starts with its name and the type's defaults. The reference points into
         // the container, so nothing may be added to it before the assignments below are done.
         ads_sdk::MediationAdapter& adapter =
             found != c.init.adapters.end() ? *found : c.init.adapters.emplace_back(ads_sdk::MediationAdapter{name});
         adapter.state = state;
         if (fill) adapter.fillRate = *fill;
         if (latency) adapter.latency = *latency;
       };
     }},
};

// Works as ReadConsent does, and has the same signature so that NetworkCommand can take either.
Change ReadMobileAds(const Words& w) {
  auto setting = kMobileAdsSettings.find(w.Next());
  if (setting == kMobileAdsSettings.end()) w.Refuse("expected init or adapter");
  return setting->second(w);
}

// Two stages: the outer lambda runs while the file is read and does all the checking, and the
// inner one runs when the line is reached. The inner one holds a copy of the AdsLine and nothing
// from the reader.
CommandDefinition AdsCommand() {
  return {.parse = [](ArgReader& args) -> Action {
    AdsLine line = ReadAdsLine(Words{"ads", args});
    return [line](Run&) {
      auto& network = ads_sdk::Network::Instance();
      if (line.change) line.change(network.config);
      if (line.action) line.action(network);
    };
  }};
}

// For commands that change settings and do nothing else. The keyword is captured as a std::string
// because Words keeps just a view of it, and the parse lambda outlives this call.
CommandDefinition NetworkCommand(std::string keyword, Change (*read)(const Words&)) {
  return {.parse = [keyword, read](ArgReader& args) -> Action {
    Change change = read(Words{keyword, args});
    return [change](Run&) { change(ads_sdk::Network::Instance().config); };
  }};
}

// ---- sdk VALUE --------------------------------------------------------------------------------------

// A format named after the value's word, or every format for `all`.
std::optional<Format> ValueFormat(const Words& w) {
  // Ends the line as well, so it must be a row's last read. An empty result stands for "all", and
  // rows that need a single format have to refuse it themselves.
  std::string word = w.Next();
  w.End();
  if (word == "all") return std::nullopt;
  auto format = ads_sdk::ParseFormat(word);
  if (!format) w.Refuse(fmt::format("unknown format \"{}\"", word));
  return format;
}

// The format's enum value is the index, so the values must stay within 0 to 4. With no format the
// entries are added up: {1, 0, 2, 0, 0} gives 3.
int Count(const std::array<int, 5>& counts, std::optional<Format> format) {
  return format ? counts[static_cast<std::size_t>(*format)] : std::accumulate(counts.begin(), counts.end(), 0);
}

using Reader = std::function<std::string(const ads_sdk::Network&)>;

// What the network was asked, read when the line is reached.
Reader Counter(int ads_sdk::NetworkRecord::*field) {
  // Captures which field to read, not its value, so the count is the one at the moment the reader
  // is called.
  return [field](const ads_sdk::Network& n) { return std::to_string(n.record.*field); };
}

// Each row checks its words while the file is read and returns a reader to call later. Results are
// text: numbers in decimal, flags as "true" or "false", and "none" where there is nothing to name.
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
       // The record holds one last unit per format and none across formats, so "all" has no answer
       // here.
       if (!f) w.Refuse("expected one format");
       return [f](const ads_sdk::Network& n) {
         const std::string& unit = n.record.lastUnit[static_cast<std::size_t>(*f)];
         return unit.empty() ? std::string("none") : unit;
       };
     }},
    {"live",
     [](const Words& w) -> Reader {
       std::optional<Format> f;
       // The format may be left out here, and "sdk live" then gives the same total as "sdk live
       // all". Rows that call ValueFormat unconditionally refuse a line without it.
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
    {"impressions",
     [](const Words& w) -> Reader {
       auto f = ValueFormat(w);
       return [f](const ads_sdk::Network& n) { return std::to_string(Count(n.record.impressions, f)); };
     }},
    {"clicks",
     [](const Words& w) -> Reader {
       auto f = ValueFormat(w);
       return [f](const ads_sdk::Network& n) { return std::to_string(Count(n.record.clicks, f)); };
     }},
    {"timeouts",
     [](const Words& w) -> Reader {
       auto f = ValueFormat(w);
       return [f](const ads_sdk::Network& n) { return std::to_string(Count(n.record.timeouts, f)); };
     }},
    {"paid",
     [](const Words& w) -> Reader {
       auto f = ValueFormat(w);
       return [f](const ads_sdk::Network& n) {
         const auto& micros = n.record.paidMicros;
         // Not done through Count, which takes and returns int. The 0LL matters too: accumulate
         // adds in the type of its start value, so a plain 0 would add the amounts in int.
         return std::to_string(f ? micros[static_cast<std::size_t>(*f)]
                                 : std::accumulate(micros.begin(), micros.end(), 0LL));
       };
     }},
    {"npa",
     [](const Words& w) -> Reader {
       auto f = ValueFormat(w);
       if (!f) w.Refuse("expected one format");
       return [f](const ads_sdk::Network& n) {
         return std::string(n.record.lastNonPersonalised[static_cast<std::size_t>(*f)] ? "true" : "false");
       };
     }},
    {"capped",
     [](const Words& w) -> Reader {
       auto f = ValueFormat(w);
       return [f](const ads_sdk::Network& n) { return std::to_string(Count(n.record.capped, f)); };
     }},
    {"last-adapter",
     [](const Words& w) -> Reader {
       auto f = ValueFormat(w);
       if (!f) w.Refuse("expected one format");
       return [f](const ads_sdk::Network& n) {
         const std::string& adapter = n.record.lastAdapter[static_cast<std::size_t>(*f)];
         return adapter.empty() ? std::string("none") : adapter;
       };
     }},
    {"last-click",
     [](const Words& w) -> Reader {
       w.End();
       return [](const ads_sdk::Network& n) {
         return n.record.lastClickUrl.empty() ? std::string("none") : n.record.lastClickUrl;
       };
     }},
    {"open",
     [](const Words& w) -> Reader {
       w.End();
       return [](const ads_sdk::Network& n) {
         // The result is held in a local so that the test and the format's name concern the same
         // ad.
         auto open = n.OpenAd();
         return std::string(open ? ads_sdk::FormatName(open->format()) : "none");
       };
     }},
    {"foreground",
     [](const Words& w) -> Reader {
       w.End();
       return [](const ads_sdk::Network& n) { return std::string(n.foreground() ? "true" : "false"); };
     }},
    {"overlaps",
     [](const Words& w) {
       w.End();
       return Counter(&ads_sdk::NetworkRecord::overlaps);
     }},
    {"consent-status",
     [](const Words& w) -> Reader {
       w.End();
       return [](const ads_sdk::Network& n) { return std::string(ads_sdk::ConsentStatusName(n.consentStatus())); };
     }},
    {"privacy-options",
     [](const Words& w) -> Reader {
       w.End();
       return [](const ads_sdk::Network& n) { return std::string(ads_sdk::PrivacyOptionsName(n.privacyOptions())); };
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
         // "none" covers two cases: no consent parameters recorded, or parameters without debug
         // settings. Debug settings whose geography is Disabled give "Disabled" instead, by way of
         // the break below.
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

// The name and its words are checked once, during reading. The evaluator returned asks the network
// afresh each time it is called, so the same value can differ between two points of a run.
Evaluator SdkValue(ArgReader& args) {
  Words w{"sdk", args};
  std::string what = w.Next();
  auto value = kSdkValues.find(what);
  if (value == kSdkValues.end()) w.Refuse("unknown sdk value");
  Reader read = value->second(w);
  return [read](Run&) { return Reading::Text(read(ads_sdk::Network::Instance())); };
}

}  // namespace

// Commands, values, setup and the config reader all work on the one Network::Instance(), which is
// how a setting made by a command shows up in later values.
void RegisterAdsExtensions(Extensions& x) {
  x.AddCommand("ads", AdsCommand());
  x.AddCommand("consent", NetworkCommand("consent", ReadConsent));
  x.AddCommand("mobileads", NetworkCommand("mobileads", ReadMobileAds));
  x.AddValue("sdk", SdkValue);
  x.AddRunSetup([](Run& run) {
    // The instance is shared by the whole process, so it is reset as a run is set up and then
    // given its seed.
    ads_sdk::Network::Instance().Reset();
    // Fill rates draw from the run's seed, without taking numbers from the run's own sequence.
    std::mt19937_64 copy = run.rng();
    // Drawing from the copy leaves the run's generator where it was. The same generator state
    // gives the same network seed, so a run can be repeated.
    ads_sdk::Network::Instance().Seed(copy());
  });
  // The file is read straight into the live settings, the same object the commands change, so a
  // command reached afterwards overrides what the file set.
  x.SetAdsConfigReader(
      [](const std::string& path, Run&) { ads_sdk::ReadConfigFile(ads_sdk::Network::Instance().config, path); });
  // Translates the runner's state into the SDK's own enum. Anything other than Background is
  // reported as Foreground, so a state added to AppState later would count as foreground too.
  x.AddAppStateListener([](AppState state, Run&) {
    ads_sdk::AppStateNotifier::Notify(state == AppState::Background ? ads_sdk::AppState::Background
                                                                    : ads_sdk::AppState::Foreground);
  });
}

}  // namespace runner
