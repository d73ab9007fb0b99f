#include "log.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogSink> sinks;
  std::map<std::string, std::size_t, std::less<>> history;  // line -> times written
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
  std::vector<LogSink> sinks;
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
  for (auto& sink : sinks)
    if (sink) sink(kind, line);
}

std::vector<LogSink> Log::SetSink(LogSink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  auto previous = std::move(s.sinks);
  s.sinks.clear();
  if (sink) s.sinks.push_back(std::move(sink));
  return previous;
}

void Log::AddSink(LogSink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.push_back(std::move(sink));
}

void Log::RestoreSinks(std::vector<LogSink> sinks) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks = std::move(sinks);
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
