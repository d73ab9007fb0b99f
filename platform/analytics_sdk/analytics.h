// The analytics SDK as the game sees it: a dependency check answered asynchronously on the main
// thread, the collection switch, user properties, the session timeout and events with string
// parameters. This is a stand-in: it records what it receives in memory and appends every event
// to an outbox file in the data folder (see docs/analytics.md for the file and the settings).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analytics {

// The result of the dependency check: available, or why not.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther,
};

// "Available", "UnavailableMissing", ...
std::string_view StatusName(DependencyStatus status);
// The configuration words of the stand-in: "available", "unavailable" (the other reason),
// "disabled", "invalid", "missing", "permission", "updating", "update-required", "other".
std::optional<DependencyStatus> ParseStatusWord(std::string_view word);

// The predefined user property for how the player signed up.
inline constexpr std::string_view kUserPropertySignUpMethod = "sign_up_method";

struct Parameter {
  std::string name;
  std::string value;
};

// ---- the SDK's operations (main thread) --------------------------------------------------------

// Checks the SDK's dependencies (and fixes them where it can). The result reaches the continuation
// at a frame boundary of the running world, never inside this call.
void CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation);
void SetCollectionEnabled(bool enabled);
void SetUserProperty(std::string_view name, std::string_view value);
void SetSessionTimeout(std::chrono::seconds timeout);
void LogEvent(std::string_view name);
void LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue);
void LogEvent(std::string_view name, std::vector<Parameter> parameters);

// ---- the stand-in's configuration and records -------------------------------------------------

// How the dependency check answers the checks asked from now on.
struct DependencyBehaviour {
  DependencyStatus status = DependencyStatus::Available;
  double delaySeconds = 0.0;  // real time from the request to the answer
};
void ConfigureDependencies(DependencyBehaviour behaviour);

// Where the outbox file goes (the run's data folder). Empty keeps events in memory only.
void SetDataFolder(const std::string& folder);
// The outbox of the current data folder, or empty.
std::string OutboxPath();
inline constexpr std::string_view kOutboxFileName = "analytics_outbox.jsonl";

struct Event {
  double time = 0.0;  // unscaled seconds since launch of the running world
  std::string name;
  std::vector<Parameter> parameters;
};

struct Recorded {
  std::size_t dependencyChecks = 0;
  bool collectionEnabled = false;
  std::map<std::string, std::string, std::less<>> userProperties;
  std::optional<std::chrono::seconds> sessionTimeout;
  std::vector<Event> events;
};
const Recorded& Records();

// An event as the scenario value `analytics last` prints it: "name k=v,k=v" ("name" alone
// without parameters).
std::string Describe(const Event& event);

// Forgets configuration and records and closes the outbox: a fresh SDK for the next run or test.
void Reset();

}  // namespace analytics
