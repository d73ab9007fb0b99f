// The platform log: ordinary and error lines, delivered to replaceable sinks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogKind { Log, Warning, Error };

// A sink receives every line exactly as the system wrote it.
using LogSink = std::function<void(LogKind, std::string_view)>;

class Log {
 public:
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogKind kind, std::string_view line);

  // Replaces every sink with this one (nullptr silences the log). Returns the previous sinks.
  static std::vector<LogSink> SetSink(LogSink sink);
  static void AddSink(LogSink sink);
  static void RestoreSinks(std::vector<LogSink> sinks);

  // Lines written so far, for the scenario values `logged` and `logcount`.
  static std::size_t Count(std::string_view line);
  static void ClearHistory();
};

}  // namespace engine
