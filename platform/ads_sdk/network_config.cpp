// Reading the --ads file: JSON over the current settings, each fault named by file, line and
// field path.
#include "network_config.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/input_file.h"
#include "platform/engine/json_lines.h"

namespace ads_sdk {

using Json = nlohmann::json;

namespace {

// Reads ad settings from JSON into a NetworkConfig. ReadConfigFile loads the text and passes it to
// ReadConfigText, which parses it and lets ApplyJson write into a copy of the settings. The small
// readers check one value each and throw a Fault holding the path of keys to that value;
// ReadConfigText turns it into a ConfigError with file and line. Fields absent from the JSON keep
// the value they had. Settings for single ad units are checked at once but kept as functions to be
// applied later.
struct Fault {
  std::vector<std::string> path;
  std::string what;
};

// Callers rely on this not returning: after a failed check they go straight on to convert or
// dereference the value. Fault has no base class, so a handler for std::exception does not catch
// it.
[[noreturn]] void Fail(std::vector<std::string> path, std::string what) {
  throw Fault{std::move(path), std::move(what)};
}

// The path {"viewer", "click"} becomes viewer.click. A fault in the root object has an empty path
// and gives an empty result.
std::string Joined(const std::vector<std::string>& path) {
  std::string out;
  for (auto& part : path) out += (out.empty() ? "" : ".") + part;
  return out;
}

// The line of the value a fault is about.
int LineOf(const std::string& text, const std::vector<std::string>& path) {
  std::string pointer;
  for (auto& key : path) {
    pointer += '/';
    // JSON Pointer uses '/' between levels and '~' as its escape, so both are escaped inside a
    // key. An ad unit named a/b is looked up as /units/a~1b; unescaped, it would read as two
    // levels.
    for (char c : key) pointer += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  }
  return engine::LineOfPointer(text, pointer);
}

// Passing this check also tells the caller that the value is an object, so looking up keys in it
// afterwards is valid.
void CheckKeys(const Json& object, const std::vector<std::string>& path, std::initializer_list<const char*> allowed) {
  if (!object.is_object()) Fail(path, "expected an object");
  for (auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* name : allowed) known = known || key == name;
    if (!known) {
      // The path is extended to the unknown key, so the fault names that field and its line, not
      // the object around it.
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
// As the scenario language's seconds: a delay beyond that is a mistake, and would overflow the
// clock's arithmetic.
constexpr double kMaxSeconds = 1e6;

double Seconds(const Json& value, const std::vector<std::string>& path) {
  // The type is tested first because get<double> on a value that is not a number throws the
  // library's own exception, which would bypass the Fault handling.
  if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > kMaxSeconds)
    Fail(path, "expected a number of seconds from 0 to 1000000");
  return value.get<double>();
}
// A whole number that fits an int: a larger one is refused, not wrapped.
int WholeNumber(const Json& value, const std::vector<std::string>& path) {
  constexpr long long kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // The unsigned case must come first: is_number_integer is true for unsigned values too, and
  // 18446744073709551615 read as a long long would become -1 and pass. 3000000000 is refused as
  // above 2147483647, and 2.0 is refused because it is stored as floating point.
  bool fits = value.is_number_unsigned()  ? value.get<unsigned long long>() <= static_cast<unsigned long long>(kMax)
              : value.is_number_integer() ? value.get<long long>() >= kMin && value.get<long long>() <= kMax
                                          : false;
  if (!fits) Fail(path, fmt::format("expected a whole number from {} to {}", kMin, kMax));
  return static_cast<int>(value.get<long long>());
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

// Both ends are included: 0 and 1 are accepted, 1.2 is not.
double Share(const Json& value, const std::vector<std::string>& path) {
  if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1)
    Fail(path, "expected a share from 0 to 1");
  return value.get<double>();
}

// An error code the SDK documents for loads or for shows.
int Code(const Json& value, const std::vector<std::string>& path, bool load) {
  // A fraction or a string is refused here with the whole-number message; only then is the code
  // looked up. The texts below repeat the accepted codes by hand, so they must change together
  // with LoadErrorText and ShowErrorText.
  int code = WholeNumber(value, path);
  if (!(load ? LoadErrorText(code) : ShowErrorText(code)))
    Fail(path, load ? "expected a load error code: 0, 1, 2, 3, 8, 9 or 11" : "expected a show error code: 0 to 4");
  return code;
}

// Writes only the fields present in j, so calls can be layered on one object. Fields are written
// as they are read, and a fault midway leaves f partly changed. No check depends on what f held
// before, so JSON that passes on one object passes on another.
void ApplyFormat(FormatBehaviour& f, const Json& j, std::vector<std::string> path) {
  CheckKeys(j, path,
            {"load", "after", "errorCode", "errorMessage", "fillRate", "timeout", "validity", "showable", "show",
             "showErrorCode", "showErrorMessage", "paidMicros", "refresh", "cap"});
  // Gives the full path of one field of this object, leaving path itself unchanged for the next.
  auto at = [&](const char* key) {
    auto p = path;
    p.push_back(key);
    return p;
  };
  if (j.contains("load")) {
    auto answer = ParseLoadAnswer(j["load"].is_string() ? j["load"].get<std::string>() : "");
    if (!answer) Fail(at("load"), "expected \"fill\", \"error\", \"empty\" or \"never\"");
    f.load = *answer;
  }
  if (j.contains("after")) f.loadAfter = Seconds(j["after"], at("after"));
  if (j.contains("errorCode")) f.errorCode = Code(j["errorCode"], at("errorCode"), true);
  if (j.contains("errorMessage")) f.errorMessage = Text(j["errorMessage"], at("errorMessage"));
  if (j.contains("fillRate")) f.fillRate = Share(j["fillRate"], at("fillRate"));
  if (j.contains("timeout")) f.timeout = Seconds(j["timeout"], at("timeout"));
  if (j.contains("validity")) f.validity = Seconds(j["validity"], at("validity"));
  if (j.contains("showable")) f.showable = Bool(j["showable"], at("showable"));
  if (j.contains("show")) f.showOk = Choice(j["show"], at("show"), "ok", "fail");
  if (j.contains("showErrorCode")) f.showErrorCode = Code(j["showErrorCode"], at("showErrorCode"), false);
  if (j.contains("showErrorMessage")) f.showErrorMessage = Text(j["showErrorMessage"], at("showErrorMessage"));
  if (j.contains("paidMicros")) {
    // Not read through WholeNumber, since an amount may exceed an int: 3000000000 is accepted.
    if (!j["paidMicros"].is_number_integer() || j["paidMicros"].get<long long>() < 0)
      Fail(at("paidMicros"), "expected a whole number, 0 or more");
    f.paidMicros = j["paidMicros"].get<long long>();
  }
  if (j.contains("refresh")) {
    // Two checks in turn: 15 is a valid number of seconds but no valid refresh, so it passes the
    // first and is refused by the second.
    f.refresh = Seconds(j["refresh"], at("refresh"));
    if (!ValidRefresh(f.refresh)) Fail(at("refresh"), kRefreshExpected);
  }
  if (j.contains("cap")) {
    const Json& cap = j["cap"];
    auto p = at("cap");
    CheckKeys(cap, p, {"impressions", "seconds"});
    // Both fields are required, otherwise one number would be combined with whatever an earlier
    // layer had set for the other.
    if (!cap.contains("impressions") || !cap.contains("seconds"))
      Fail(p, "expected {\"impressions\": N, \"seconds\": S}");
    auto inCap = [&](const char* key) {
      auto inner = p;
      inner.push_back(key);
      return inner;
    };
    f.capImpressions = WholeNumber(cap["impressions"], inCap("impressions"));
    // WholeNumber lets 0 and negatives through. As 0 impressions means no cap, this field can set
    // or change a cap but cannot lift one set by an earlier layer.
    if (f.capImpressions < 1) Fail(inCap("impressions"), "expected a whole number, 1 or more");
    f.capSeconds = Seconds(cap["seconds"], inCap("seconds"));
  }
}

// Sections are applied in the order written here, whatever their order in the file. Changes made
// before a fault stay in config, so the caller must pass a copy it can throw away.
void ApplyJson(NetworkConfig& config, const Json& root) {
  CheckKeys(root, {}, {"formats", "units", "viewer", "consent", "mobileads"});
  if (root.contains("formats")) {
    const Json& formats = root["formats"];
    // The names after "all" must match what FormatName returns for kFormats: a format missing from
    // this list is refused before the loop below can read it.
    CheckKeys(formats, {"formats"}, {"all", "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open"});
    // "all" first, so a named format can differ from the rest.
    if (formats.contains("all"))
      for (Format f : kFormats) ApplyFormat(config.of(f), formats["all"], {"formats", "all"});
    // With "all" giving after 2 and "banner" giving after 1, banners end with 1 and the other
    // formats with 2.
    for (Format f : kFormats)
      if (formats.contains(FormatName(f)))
        ApplyFormat(config.of(f), formats[FormatName(f)], {"formats", FormatName(f)});
  }
  if (root.contains("units")) {
    const Json& units = root["units"];
    // Unit names are free text, so there is no list of allowed keys to check against; the fields
    // of each unit are still checked by ApplyFormat.
    if (!units.is_object()) Fail({"units"}, "expected an object");
    for (auto& [unit, fields] : units.items()) {
      std::vector<std::string> path{"units", unit};
      FormatBehaviour scratch;
      // The stored function runs outside the try block of ReadConfigText, where a Fault would not
      // become a ConfigError. It is appended, so reading settings again for the same unit adds a
      // change after the earlier ones and does not replace them.
      ApplyFormat(scratch, fields, path);  // refused now, not when a load comes
      // An init-capture: clang 14, the fuzz build's compiler, cannot capture a structured binding.
      config.units[unit].push_back([fields = fields, path](FormatBehaviour& b) { ApplyFormat(b, fields, path); });
    }
  }
  if (root.contains("viewer")) {
    const Json& v = root["viewer"];
    CheckKeys(v, {"viewer"}, {"reward", "rewardAfterClose", "closeAfter", "click", "clickAfter", "returnAfter"});
    auto at = [](const char* key) { return std::vector<std::string>{"viewer", key}; };
    if (v.contains("reward")) config.viewer.reward = Bool(v["reward"], at("reward"));
    if (v.contains("rewardAfterClose"))
      config.viewer.rewardAfterClose = Bool(v["rewardAfterClose"], at("rewardAfterClose"));
    if (v.contains("closeAfter")) config.viewer.closeAfter = Seconds(v["closeAfter"], at("closeAfter"));
    if (v.contains("click")) config.viewer.click = Bool(v["click"], at("click"));
    if (v.contains("clickAfter")) config.viewer.clickAfter = Seconds(v["clickAfter"], at("clickAfter"));
    if (v.contains("returnAfter")) config.viewer.returnAfter = Seconds(v["returnAfter"], at("returnAfter"));
  }
  if (root.contains("consent")) {
    const Json& c = root["consent"];
    std::vector<std::string> p{"consent"};
    CheckKeys(c, p,
              {"canRequest", "update", "updateAfter", "form", "formAfter", "afterForm", "privacyForm",
               "privacyFormAfter", "errorMessage", "region", "testDevice"});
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
    if (c.contains("testDevice")) b.testDevice = Bool(c["testDevice"], at("testDevice"));
    if (c.contains("region"))
      b.region = Choice(c["region"], at("region"), "eea", "other") ? Region::EEA : Region::Other;
  }
  if (root.contains("mobileads")) {
    const Json& m = root["mobileads"];
    CheckKeys(m, {"mobileads"}, {"init", "after", "adapters"});
    if (m.contains("init")) config.init.status = Choice(m["init"], {"mobileads", "init"}, "status", "nostatus");
    if (m.contains("after")) config.init.after = Seconds(m["after"], {"mobileads", "after"});
    if (m.contains("adapters")) {
      const Json& list = m["adapters"];
      if (!list.is_array()) Fail({"mobileads", "adapters"}, "expected a list");
      // A given list replaces the current adapters, defaults included, and an empty list leaves
      // none. The order in the file is kept.
      config.init.adapters.clear();
      for (std::size_t i = 0; i < list.size(); ++i) {
        // The index counts from 0, as JSON Pointer does for arrays, so the same path serves the
        // message and the line lookup: the second adapter's latency is
        // mobileads.adapters.1.latency.
        std::vector<std::string> p{"mobileads", "adapters", std::to_string(i)};
        const Json& a = list[i];
        CheckKeys(a, p, {"name", "state", "fillRate", "latency"});
        // The path stops at the adapter itself, because a missing name has no line of its own.
        if (!a.contains("name")) Fail(p, fmt::format("adapter {} has no name", i));
        auto at = [&p](const char* key) {
          auto inner = p;
          inner.push_back(key);
          return inner;
        };
        // Only the name is given here; state, fill rate and latency start from the struct's
        // defaults.
        MediationAdapter adapter{Text(a["name"], at("name"))};
        if (a.contains("state") && !Choice(a["state"], at("state"), "ready", "notready"))
          adapter.state = AdapterState::NotReady;
        if (a.contains("fillRate")) adapter.fillRate = Share(a["fillRate"], at("fillRate"));
        if (a.contains("latency")) adapter.latency = Seconds(a["latency"], at("latency"));
        config.init.adapters.push_back(adapter);
      }
    }
  }
}

}  // namespace

void ReadConfigText(NetworkConfig& config, const std::string& text, const std::string& fileName) {
  Json root;
  try {
    // Parse errors are thrown, and comments in the text are skipped as if they were white space.
    root = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    throw ConfigError(fmt::format("{}:{}: not valid JSON", fileName, engine::LineOfParseError(text, e.byte)));
  } catch (const Json::out_of_range& e) {
    // A number beyond a double ("number overflow parsing '1e400'"): said in our words, at its line.
    std::string what = e.what();
    std::string number;
    // Takes what stands between the first and last quote of the library's message. If there is
    // only one quote, both searches find the same position and number stays empty.
    if (auto open = what.find('\''), close = what.rfind('\''); open != std::string::npos && close > open)
      number = what.substr(open + 1, close - open - 1);
    std::size_t at = number.empty() ? std::string::npos : text.find(number);
    int line =
        at == std::string::npos
            ? 1
            : 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    throw ConfigError(fmt::format("{}:{}: the number {} is out of range", fileName, line, engine::Excerpt(number, 40)));
  }
  NetworkConfig updated = config;  // all or nothing
  try {
    // Only Fault is handled here, so the readers must test a value's type before converting it.
    ApplyJson(updated, root);
  } catch (const Fault& fault) {
    // A wrong value may read "ads.json:4: viewer.click: expected true or false". For a fault in
    // the root object the field part is left out.
    std::string where = Joined(fault.path);
    throw ConfigError(
        fmt::format("{}:{}: {}{}", fileName, LineOf(text, fault.path), where.empty() ? "" : where + ": ", fault.what));
  }
  config = std::move(updated);
}

void ReadConfigFile(NetworkConfig& config, const std::string& path) {
  std::string text;
  try {
    // A failure to read is reported with the path but no line, as there is no text to point into.
    text = engine::ReadInputFile(path, engine::kMaxConfigBytes);
  } catch (const engine::InputFileError& e) {
    throw ConfigError(fmt::format("{}: {}", path, e.what()));
  }
  ReadConfigText(config, text, path);
}

}  // namespace ads_sdk
