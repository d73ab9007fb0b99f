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
// Frames that say nothing about what the scale costs are not judged: those of a scene just
// loaded (shaders, textures and caches being made), the few after a step (still drawn at the
// old size, or the buffer's new size being set up), and those whose game work alone took longer
// than a frame (late at any scale).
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
  // A scene was loaded, or the 3D view has just come back: the next `frames` are not judged.
  void Settle(int frames = kSettleFrames);
  // After each frame drawn: whether it drew the 3D view, and of which scene (its build index).
  // The first frames of a view, or of a view of another scene, settle.
  void Drew(bool view, int scene);
  // The time between the frame just shown and the one before it, in ms, of a frame that drew the
  // 3D view (only those tell what the scale costs), and the game's own work in it before the
  // drawing. Gaps of a hidden page or a scene load (over half a second) are not counted.
  void FrameShown(double intervalMs, double workMs = 0.0);

  static constexpr float kStep = 0.9f;    // each step down, of the one above
  static constexpr float kLowest = 0.5f;  // of the top
  static constexpr int kJudged = 20;      // frames judged together
  static constexpr int kLateToStep = 2;   // late frames among them that step down
  static constexpr int kFirstWait = 60;   // frames judged at a step before a step up
  static constexpr int kLongestWait = 3840;
  static constexpr int kUndoneWithin = 90;  // frames after a step up in which a step down undoes it
  static constexpr int kSettleFrames = 60;  // after a scene load
  static constexpr int kAfterStep = 3;      // frames not judged after a step
  // Late frames a step up tolerates: one in a hundred, the share a p99 allows.
  static constexpr int TolerableLate(int wait) { return (wait + 50) / 100; }

 private:
  static constexpr int kScaleSteps = 6;  // kStep^6 is just above kLowest
  static constexpr int kSteps = kScaleSteps + 1;
  float ScaleAt(int step) const;
  void Move(int step);
  bool MayStepUp() const;

  float top_;
  double frameMs_;
  double lateMs_;                  // a frame shown later than this missed its time
  int step_ = 0;                   // 0 at the top, one more a step down
  std::deque<bool> recent_;        // late or not, the last kJudged frames at this step
  int judged_ = 0;                 // frames judged at this step
  std::deque<int> lateAt_;         // which of them were late (their numbers), within the wait
  int settle_ = 0;                 // frames still not judged
  bool viewShown_ = false;         // the last frame drew the 3D view
  int scene_ = -1;                 // of this scene
  int sinceUp_ = -1;               // frames since the last step up, -1 when none is being watched
  std::array<int, kSteps> waits_;  // by step: frames judged one lower before stepping up to it
  float scale_;
};

}  // namespace render
