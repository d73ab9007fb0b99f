// The records of a run, one a line: `T KIND TEXT`, T in unscaled seconds with three decimals.
// TEXT escapes the backslash and the control characters, so no text can break a record's line
// or read as another record.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/engine/memory_use.h"

namespace runner {

// A record's text as it is printed: `\\`, `\n`, `\r`, `\t`, other control bytes as `\xNN`.
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);
// A record's time: `{:.3f}` as fmt writes it, to the byte.
void AppendSeconds(std::string& out, double seconds);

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
  // Writes what is buffered; false once any write to the file has failed (a full disk, a closed
  // pipe), so that the run does not end as a success whose records were lost.
  bool Flush();
  // Flush, but only once enough has been buffered or a while has passed since the last write,
  // so a reader still sees the records within a fraction of a second: the runner calls it every
  // frame, and a write a frame was most of a fast run's time where writes are dear (WebAssembly
  // under Node makes each one a synchronous call out to JavaScript).
  bool FlushSoon();
  // The errno of the first failed write; 0 while every write has gone through.
  int error() const;
  // Everything recorded so far, when keeping records in memory.
  const std::string& text() const { return buffer_; }

 private:
  std::FILE* file_ = nullptr;
  mutable std::mutex mutex_;
  int error_ = 0;
  void Failed(int error);
  std::string buffer_;
  std::chrono::steady_clock::time_point lastWrite_ = std::chrono::steady_clock::now();
  int callsSinceClockRead_ = 0;
  engine::MemorySource memory_{engine::MemoryKind::Heap, "records", [this] {
                                 std::lock_guard<std::mutex> hold(mutex_);
                                 return static_cast<long long>(buffer_.capacity());
                               }};
};

}  // namespace runner
