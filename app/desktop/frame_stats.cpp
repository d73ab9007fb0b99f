/*
 * Gathers frame times in milliseconds and sums up the latest: FrameEnded adds the time since
 * FrameStarted, and Summary sorts a copy of the tail, leaving the recorded order alone.
 */
#include "app/desktop/frame_stats.h"

#include <algorithm>

#include <fmt/format.h>

namespace desktop {

void FrameStats::FrameEnded() {
  if (!on()) return;
  Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
}

std::string FrameStats::Summary(int width, int height, long peakMemoryMB) const {
  std::size_t n = std::min(frameMs_.size(), static_cast<std::size_t>(std::max(keepLast_, 0)));
  if (n == 0) return "no frame was drawn";
  std::vector<double> last(frameMs_.end() - static_cast<std::ptrdiff_t>(n), frameMs_.end());
  std::sort(last.begin(), last.end());
  // Picks the nearest rank: for n = 10 and q = 0.9, 0.9 * 9 + 0.5 = 8.6 gives index 8, the ninth
  // smallest.
  auto at = [&](double q) {
    return last[std::min(n - 1, static_cast<std::size_t>(q * static_cast<double>(n - 1) + 0.5))];
  };
  return fmt::format(
      "{} frames at {}x{}: median {:.2f} ms, p90 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms; peak memory {} MB", n, width,
      height, at(0.5), at(0.9), at(0.99), last.back(), peakMemoryMB);
}

}  // namespace desktop
