/*
 * Turns frame timing into a render scale. FrameShown takes each frame's interval and game work and
 * tallies the judged ones as late or on time; when the tallies call for it, Move goes one step
 * down or up and starts them afresh. SetTop changes the ceiling without touching the step or the
 * tallies.
 */
#include "app/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace render {

float TopRenderScale(int width, int height, float pixelsPerCss, double pixelBudget) {
  double scale = pixelsPerCss > 2.0f ? 2.0 / pixelsPerCss : 1.0;
  double pixels = static_cast<double>(std::max(width, 1)) * std::max(height, 1) * scale * scale;
  // Pixels grow with the square of the scale, hence the root: 2000 x 1400 at scale 1 is twice a
  // budget of 1.4 million, so the scale becomes 0.71.
  if (pixels > pixelBudget) scale *= std::sqrt(pixelBudget / pixels);
  return static_cast<float>(std::clamp(scale, 0.05, 1.0));
}

DynamicScale::DynamicScale(float top, double frameMs)
    : top_(std::clamp(top, 0.05f, 1.0f)), frameMs_(frameMs), lateMs_(frameMs * 1.25), scale_(top_) {
  waits_.fill(kFirstWait);
}

float DynamicScale::ScaleAt(int step) const {
  // The step past kScaleSteps changes only the shadows, so the scale stays where it was.
  return top_ * std::pow(kStep, static_cast<float>(std::min(step, kScaleSteps)));
}

void DynamicScale::SetTop(float top) {
  top_ = std::clamp(top, 0.05f, 1.0f);
  scale_ = ScaleAt(step_);
}

void DynamicScale::Settle(int frames) { settle_ = std::max(settle_, frames); }

void DynamicScale::Drew(bool view, int scene) {
  if (view && (!viewShown_ || scene != scene_)) Settle();
  viewShown_ = view;
  scene_ = scene;
}

void DynamicScale::Move(int step) {
  step_ = step;
  scale_ = ScaleAt(step);
  recent_.clear();
  lateAt_.clear();
  judged_ = 0;
  Settle(kAfterStep);
}

bool DynamicScale::MayStepUp() const {
  if (step_ == 0) return false;
  // waits_ is indexed by the step being climbed to. The first wait of 60 tolerates one late frame.
  int wait = waits_[step_ - 1];
  return judged_ >= wait && static_cast<int>(lateAt_.size()) <= TolerableLate(wait);
}

void DynamicScale::FrameShown(double intervalMs, double workMs) {
  if (intervalMs > 500.0) return;
  if (settle_ > 0) {
    --settle_;
    return;
  }
  if (workMs > frameMs_) return;
  bool late = intervalMs > lateMs_;
  recent_.push_back(late);
  if (static_cast<int>(recent_.size()) > kJudged) recent_.pop_front();
  ++judged_;
  if (late) lateAt_.push_back(judged_);
  if (step_ > 0) {
    int wait = waits_[step_ - 1];
    while (!lateAt_.empty() && lateAt_.front() <= judged_ - wait) lateAt_.pop_front();
  }
  // Counts judged frames only, so settling frames do not use up kUndoneWithin.
  if (sinceUp_ >= 0 && ++sinceUp_ > kUndoneWithin) sinceUp_ = -1;

  if (std::count(recent_.begin(), recent_.end(), true) >= kLateToStep) {
    if (step_ == kSteps) {
      recent_.clear();  // as low as it goes: judge the next frames afresh
      return;
    }
    // Undoing a recent step up: that step waits twice as long next time.
    if (sinceUp_ >= 0) waits_[step_] = std::min(waits_[step_] * 2, kLongestWait);
    sinceUp_ = -1;
    Move(step_ + 1);
    return;
  }
  if (MayStepUp()) {
    Move(step_ - 1);
    sinceUp_ = 0;
  }
}

}  // namespace render
