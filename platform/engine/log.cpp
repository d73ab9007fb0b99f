#include "log.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

using Sinks = std::shared_ptr<const std::vector<LogSink>>;

struct LineHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view line) const { return std::hash<std::string_view>{}(line); }
};

struct LogState {
  std::mutex mutex;
  // Never changed in place: a line takes the current list without copying it (games log every
  // frame), and a sink that replaces the sinks while a line is delivered leaves that line's list
  // whole.
  Sinks sinks = std::make_shared<const std::vector<LogSink>>();
  // line -> times written; hashed, as a game may log a line every frame
  std::unordered_map<std::string, std::size_t, LineHash, std::equal_to<>> history;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(std::string_view line) { Write(LogKind::Log, line); }
void Log::Warning(std::string_view line) { Write(LogKind::Warning, line); }
void Log::Error(std::string_view line) { Write(LogKind::Error, line); }

void Log::Write(LogKind kind, std::string_view line) {
  Sinks sinks;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.history.find(line);
    if (it == s.history.end())
      s.history.emplace(std::string(line), 1);
    else
      ++it->second;
    sinks = s.sinks;
  }
  for (const auto& sink : *sinks)
    if (sink) sink(kind, line);
}

std::vector<LogSink> Log::SetSink(LogSink sink) {
  auto& s = State();
  std::vector<LogSink> next;
  if (sink) next.push_back(std::move(sink));
  auto list = std::make_shared<const std::vector<LogSink>>(std::move(next));
  std::lock_guard lock(s.mutex);
  std::vector<LogSink> previous = *s.sinks;
  s.sinks = std::move(list);
  return previous;
}

void Log::AddSink(LogSink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  auto next = std::make_shared<std::vector<LogSink>>(*s.sinks);
  next->push_back(std::move(sink));
  s.sinks = std::move(next);
}

void Log::RestoreSinks(std::vector<LogSink> sinks) {
  auto& s = State();
  auto list = std::make_shared<const std::vector<LogSink>>(std::move(sinks));
  std::lock_guard lock(s.mutex);
  s.sinks = std::move(list);
}

std::size_t Log::Count(std::string_view line) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.history.find(line);
  return it == s.history.end() ? 0 : it->second;
}

void Log::ClearHistory() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.history.clear();
}

}  // namespace engine
