// The 3D view's render scale: pixels of its buffer per screen pixel (1 = full). A front end on
// the real clock lets DynamicScale pick it from how often frames are shown; on the virtual clock
// it stays fixed, so that records and screenshots do not depend on the machine.
#pragma once

#include <array>
#include <deque>

namespace render {

// The highest scale worth drawing the 3D view at on a screen of this many pixels with this many
// pixels to a CSS pixel: at most 2 pixels to a CSS pixel (finer detail than that is not seen at a
// phone's distance) and at most `pixelBudget` pixels in all.
float TopRenderScale(int width, int height, float pixelsPerCss, double pixelBudget);
// A phone's or a tablet's page: about what a phone in landscape has at 2 pixels to a CSS pixel.
inline constexpr double kPagePixelBudget = 1.4e6;

// Steps the scale down when frames come late and back up when they have kept time for a while;
// below the lowest scale, one more step halves the sun's shadow map (the shadows' detail, not
// what is on screen).
// A step up that is undone soon after makes the next try at that step wait twice as long, so
// a scale at the edge of what the machine holds does not flip back and forth.
class DynamicScale {
 public:
  // top: the highest scale (TopRenderScale); the lowest is half of it.
  explicit DynamicScale(float top, double frameMs = 1000.0 / 60.0);

  float scale() const { return scale_; }
  float top() const { return top_; }
  // The last step: the lowest scale with the shadow map at half its size a side.
  bool reducedShadows() const { return step_ > kScaleSteps; }
  float bottom() const { return top_ * kLowest; }
  // A new highest scale (the screen was resized or moved to another display); the scale stays
  // at its step, under the new top.
  void SetTop(float top);
  // The time between the frame just shown and the one before it, in ms, of a frame that drew the
  // 3D view (only those tell what the scale costs). Gaps of a hidden page or a scene load
  // (over half a second) are not counted.
  void FrameShown(double intervalMs);

  static constexpr float kStep = 0.9f;    // each step down, of the one above
  static constexpr float kLowest = 0.5f;  // of the top
  static constexpr int kJudged = 20;      // frames judged together
  static constexpr int kLateToStep = 2;   // late frames among them that step down
  static constexpr int kFirstWait = 120;  // frames on time before a step up
  static constexpr int kLongestWait = 3840;
  static constexpr int kUndoneWithin = 90;  // frames after a step up in which a step down undoes it

 private:
  static constexpr int kScaleSteps = 6;  // kStep^6 is just above kLowest
  static constexpr int kSteps = kScaleSteps + 1;
  float ScaleAt(int step) const;
  void Move(int step);

  float top_;
  double lateMs_;                  // a frame shown later than this missed its time
  int step_ = 0;                   // 0 at the top, one more a step down
  std::deque<bool> recent_;        // late or not, the last kJudged frames at this step
  int onTime_ = 0;                 // frames in a row on time at this step
  int sinceUp_ = -1;               // frames since the last step up, -1 when none is being watched
  std::array<int, kSteps> waits_;  // by step: frames on time one lower before stepping up to it
  float scale_;
};

}  // namespace render
