// The analytics stand-in: answers the dependency check as configured, records every call, and
// appends each event to the outbox file with one write so a crash right after loses nothing.
#include "platform/analytics_sdk/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/input_file.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace analytics {
namespace {

// Ties a status to its display name and to the word a configuration uses for it.
struct Names {
  DependencyStatus status;
  std::string_view name;
  std::string_view word;
};
// StatusName and ParseStatusWord both scan this table, so a new status needs a row here; without
// one, StatusName reports it as "UnavailableOther" and no word parses to it.
constexpr std::array<Names, 8> kNames{{
    {DependencyStatus::Available, "Available", "available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled", "disabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid", "invalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing", "missing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission", "permission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating", "updating"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired", "update-required"},
    {DependencyStatus::UnavailableOther, "UnavailableOther", "other"},
}};

// Owns the outbox's file descriptor. The file is opened by the first Append after SetFolder, not
// by SetFolder itself, so a run that logs nothing creates no file.
class Outbox {
 public:
  ~Outbox() { Close(); }
  // Clears the failure mark too, so a new folder gets its own attempt after the old one failed.
  // Events logged before the switch are not copied to the new file.
  void SetFolder(const std::string& folder) {
    Close();
    path_ = folder.empty() ? std::string() : folder + "/" + std::string(kOutboxFileName);
    failed_ = false;
  }
  const std::string& path() const { return path_; }

  // Writes one event as one JSON line. Parameters become an array of name/value objects rather
  // than one object, which keeps their order and any repeated names.
  void Append(const Event& event) {
    if (path_.empty() || !Open()) return;
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (auto& p : event.parameters) parameters.push_back({{"name", p.name}, {"value", p.value}});
    nlohmann::ordered_json line = {{"time", event.time}, {"name", event.name}, {"parameters", parameters}};
    // Names and values come from game code; bytes that are not UTF-8 must not end the run.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    const char* data = text.data();
    std::size_t left = text.size();
    // write may take only part of the text: if 60 of 100 bytes go out, the next pass sends the
    // remaining 40 from offset 60. An interrupted call is simply repeated.
    while (left > 0) {
      ssize_t written = ::write(fd_, data, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        Fail("write");
        return;
      }
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  bool Open() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    // Never through a link: the outbox is ours, in our folder.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      Fail("open");
      return false;
    }
    // A file left by an older run may have been made with looser rights.
    ::fchmod(fd_, 0600);
    return true;
  }
  // The message is built before Close, because closing can overwrite errno.
  void Fail(const char* what) {
    engine::Log::Warning("analytics outbox " + std::string(what) + " failed: " + path_ + ": " +
                         engine::SystemErrorText(errno));
    Close();
    failed_ = true;  // one warning, then events stay in memory only
  }

  std::string path_;
  // Negative means no open file; Close restores that, so calling it twice is harmless.
  int fd_ = -1;
  bool failed_ = false;
};

struct State {
  DependencyBehaviour behaviour;
  Recorded recorded;
  Outbox outbox;
};

// Built on first use, so a call made during another file's static initialisation still finds it
// constructed.
State& state() {
  static State s;
  return s;
}

// The common end of the LogEvent overloads. Without a running world the event keeps time 0. The
// outbox comes first because the last line moves the event into the records and leaves nothing to
// write.
void Receive(std::string_view name, std::vector<Parameter> parameters) {
  Event event;
  if (auto* world = engine::World::CurrentOrNull()) event.time = world->unscaledTime();
  event.name = std::string(name);
  event.parameters = std::move(parameters);
  state().outbox.Append(event);
  state().recorded.events.push_back(std::move(event));
}

}  // namespace

std::string_view StatusName(DependencyStatus status) {
  for (auto& n : kNames)
    if (n.status == status) return n.name;
  return "UnavailableOther";
}

// Matching is exact, including case; an unknown word gives nullopt. "unavailable" is a second
// spelling of "other" and has no table row.
std::optional<DependencyStatus> ParseStatusWord(std::string_view word) {
  if (word == "unavailable") return DependencyStatus::UnavailableOther;
  for (auto& n : kNames)
    if (n.word == word) return n.status;
  return std::nullopt;
}

// The answer is copied when the check is asked, so a later ConfigureDependencies or Reset does not
// alter one already posted. The check is counted even when the continuation is empty.
void CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation) {
  ++state().recorded.dependencyChecks;
  DependencyBehaviour answer = state().behaviour;
  engine::World::Current().PostAfterRealtime(answer.delaySeconds, "analytics dependency check",
                                             [continuation = std::move(continuation), status = answer.status] {
                                               if (continuation) continuation(status);
                                             });
}

void SetCollectionEnabled(bool enabled) { state().recorded.collectionEnabled = enabled; }

// Setting a property again replaces its earlier value.
void SetUserProperty(std::string_view name, std::string_view value) {
  state().recorded.userProperties.insert_or_assign(std::string(name), std::string(value));
}

void SetSessionTimeout(std::chrono::seconds timeout) { state().recorded.sessionTimeout = timeout; }

void LogEvent(std::string_view name) { Receive(name, {}); }

void LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue) {
  Receive(name, {Parameter{std::string(parameterName), std::string(parameterValue)}});
}

void LogEvent(std::string_view name, std::vector<Parameter> parameters) { Receive(name, std::move(parameters)); }

void ConfigureDependencies(DependencyBehaviour behaviour) { state().behaviour = behaviour; }

void SetDataFolder(const std::string& folder) { state().outbox.SetFolder(folder); }

std::string OutboxPath() { return state().outbox.path(); }

// Refers to the live records, not a snapshot: later calls show through it, and a reference to a
// single event may dangle once another is logged.
const Recorded& Records() { return state().recorded; }

// Event "end" with a=1 and b=2 gives "end a=1,b=2". Nothing is escaped, so a value containing a
// comma reads like two parameters.
std::string Describe(const Event& event) {
  std::string text = event.name;
  for (std::size_t i = 0; i < event.parameters.size(); ++i) {
    text += i == 0 ? " " : ",";
    text += event.parameters[i].name + "=" + event.parameters[i].value;
  }
  return text;
}

// The outbox file stays on disk; only its descriptor and path are dropped.
void Reset() {
  state().behaviour = {};
  state().recorded = {};
  state().outbox.SetFolder({});
}

}  // namespace analytics
