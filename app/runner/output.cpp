#include "app/runner/output.h"

#include <cerrno>
#include <charconv>
#include <cstdint>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "platform/engine/std_compat.h"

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

void AppendSeconds(std::string& out, double seconds) {
  // Worked out in integers: general float formatting was most of a record's cost in
  // WebAssembly, and a game that logs every frame writes a record a frame. seconds is
  // mantissa * 2^-shift exactly; its thousandths are mantissa * 1000 >> shift, rounded to the
  // nearest. What this cannot settle exactly (a sign, an infinity, a huge or subnormal value, a
  // value halfway between two thousandths) fmt writes.
  auto bits = compat::bit_cast<std::uint64_t>(seconds);
  std::uint64_t biased = (bits >> 52) & 0x7ff;
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  bool exact = bits >> 63 == 0 && biased != 0x7ff && (biased != 0 || mantissa == 0);
  std::uint64_t thousandths = 0;
  if (exact && biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    int shift = 1075 - static_cast<int>(biased);
    if (shift <= 0) {
      exact = false;  // 2^52 seconds and more
    } else if (shift < 64) {
      std::uint64_t scaled = mantissa * 1000;  // below 2^63
      std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1), half = std::uint64_t{1} << (shift - 1);
      thousandths = (scaled >> shift) + (rest > half ? 1 : 0);
      exact = rest != half;
    }  // else below 2^-11 s, nearer 0 than a thousandth
  }
  if (!exact) {
    fmt::format_to(std::back_inserter(out), FMT_COMPILE("{:.3f}"), seconds);
    return;
  }
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, thousandths / 1000).ptr;
  std::uint64_t fraction = thousandths % 1000;
  *end++ = '.';
  *end++ = static_cast<char>('0' + fraction / 100);
  *end++ = static_cast<char>('0' + fraction / 10 % 10);
  *end++ = static_cast<char>('0' + fraction % 10);
  out.append(digits, end);
}

void Output::Record(double seconds, std::string_view kind, std::string_view text) {
  std::lock_guard lock(mutex_);
  AppendSeconds(buffer_, seconds);
  buffer_ += ' ';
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
