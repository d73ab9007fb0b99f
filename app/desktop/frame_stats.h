// Frame times of a window run (--bench-frames N): the last N frames' percentiles at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace desktop {

class FrameStats {
 public:
  explicit FrameStats(int keepLast) : keepLast_(keepLast) {}
  bool on() const { return keepLast_ > 0; }
  void FrameStarted() { start_ = std::chrono::steady_clock::now(); }
  void FrameEnded();
  void Add(double ms) { frameMs_.push_back(ms); }
  // "N frames at WxH: median ..., p90 ..., p99 ..., max ...; peak memory M MB", or why not.
  std::string Summary(int width, int height, long peakMemoryMB) const;

 private:
  int keepLast_;
  std::chrono::steady_clock::time_point start_;
  std::vector<double> frameMs_;
};

}  // namespace desktop
