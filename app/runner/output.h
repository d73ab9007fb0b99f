// The records of a run, one a line: `T KIND TEXT`, T in unscaled seconds with three decimals.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace runner {

class Output {
 public:
  // Writes to file (stdout for sitework); buffered until Flush.
  explicit Output(std::FILE* file) : file_(file) {}
  // Keeps the records in memory (tests, benchmarks).
  Output() = default;
  ~Output() { Flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Safe from any thread: a log line may come from outside the frame loop.
  void Record(double seconds, std::string_view kind, std::string_view text);
  void Flush();
  // Everything recorded so far, when keeping records in memory.
  const std::string& text() const { return buffer_; }

 private:
  std::FILE* file_ = nullptr;
  std::mutex mutex_;
  std::string buffer_;
};

}  // namespace runner
