#include "app/runner/output.h"

#include <cerrno>

#include <fmt/format.h>

namespace runner {

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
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
        if (byte < 0x20 || byte == 0x7f)
          fmt::format_to(std::back_inserter(out), "\\x{:02X}", byte);
        else
          out += c;
    }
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
  fmt::format_to(std::back_inserter(buffer_), "{:.3f} {} ", seconds, kind);
  AppendEscaped(buffer_, text);
  buffer_ += '\n';
}

bool Output::FlushSoon() {
  constexpr std::size_t kEnough = 64 * 1024;
  constexpr auto kAWhile = std::chrono::milliseconds(100);
  {
    std::lock_guard lock(mutex_);
    if (!file_ || buffer_.empty()) return error_ == 0;
    // The clock only when there is something to write: reading it is a call out of WebAssembly.
    if (buffer_.size() < kEnough && std::chrono::steady_clock::now() - lastWrite_ < kAWhile) return error_ == 0;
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
