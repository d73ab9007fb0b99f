#include "app/runner/output.h"

#include <fmt/format.h>

namespace runner {

void Output::Record(double seconds, std::string_view kind, std::string_view text) {
  std::lock_guard lock(mutex_);
  fmt::format_to(std::back_inserter(buffer_), "{:.3f} {} {}\n", seconds, kind, text);
}

void Output::Flush() {
  std::lock_guard lock(mutex_);
  if (!file_ || buffer_.empty()) return;
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  std::fflush(file_);
  buffer_.clear();
}

}  // namespace runner
