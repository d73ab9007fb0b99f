#include "app/runner/output.h"

#include <cerrno>

#include <fmt/compile.h>
#include <fmt/format.h>

namespace runner {

void AppendEscaped(std::string& out, std::string_view text) {
  auto plain = [](unsigned char byte) { return byte >= 0x20 && byte != 0x7f && byte != '\\'; };
  std::size_t i = 0;
  while (i < text.size()) {
    // Most records need no escape: their plain stretches go in whole.
    std::size_t run = i;
    while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text, i, run - i);
    if (run == text.size()) break;
    auto byte = static_cast<unsigned char>(text[run]);
    switch (byte) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        fmt::format_to(std::back_inserter(out), "\\x{:02X}", byte);
    }
    i = run + 1;
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

void Output::Record(double seconds, std::string_view kind, std::string_view text) {
  std::lock_guard lock(mutex_);
  // Compiled: a game that logs every frame writes a record a frame.
  fmt::format_to(std::back_inserter(buffer_), FMT_COMPILE("{:.3f} "), seconds);
  buffer_.append(kind);
  buffer_ += ' ';
  AppendEscaped(buffer_, text);
  buffer_ += '\n';
}

bool Output::FlushSoon() {
  constexpr std::size_t kEnough = 64 * 1024;
  constexpr auto kAWhile = std::chrono::milliseconds(100);
  // Reading the clock is a call out of WebAssembly: a game that logs every frame made it a
  // frame's dearest call there. Once every few calls keeps a reader within a fraction of a second.
  constexpr int kCallsPerClockRead = 8;
  {
    std::lock_guard lock(mutex_);
    if (!file_ || buffer_.empty()) return error_ == 0;
    if (buffer_.size() < kEnough) {
      if (++callsSinceClockRead_ < kCallsPerClockRead) return error_ == 0;
      callsSinceClockRead_ = 0;
      if (std::chrono::steady_clock::now() - lastWrite_ < kAWhile) return error_ == 0;
    }
  }
  return Flush();
}

bool Output::Flush() {
  std::lock_guard lock(mutex_);
  if (!file_) return true;
  lastWrite_ = std::chrono::steady_clock::now();
  if (!buffer_.empty()) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) Failed(errno);
    buffer_.clear();
  }
  if (std::fflush(file_) != 0) Failed(errno);
  return error_ == 0;
}

int Output::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void Output::Failed(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

}  // namespace runner
