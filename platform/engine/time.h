// Frame and physics time. Read through the static facade, like the game platform's own:
// inside a physics step deltaTime() is the fixed physics interval.
#pragma once

#include "world.h"

namespace engine {

class Time {
 public:
  static double time();          // scaled seconds since launch
  static double unscaledTime();  // real seconds since launch (virtual in headless runs)
  // Scaled frame time, or the physics interval inside a physics step. Inline: the hot read.
  static float deltaTime() { return World::Current().deltaTime(); }
  static float unscaledDeltaTime();
  static float fixedDeltaTime();  // 0.02 s of scaled time
  static float timeScale();
  static void SetTimeScale(float scale);  // 0 stops physics steps and scaled waits
  // The player's pause: the scale held at 0, other writes ignored, until released (or the scene
  // changes); releasing leaves the scale at 0 for the caller to set.
  static void HoldStopped(bool held);
  static bool heldStopped();
  static long long frameCount();
  static bool inFixedStep();
};

// Where frame times come from: virtual for the headless runner, the wall clock for the desktop.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds of unscaled time the next frame advances by.
  virtual double NextFrameDelta() = 0;
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(int fps = 60) : fps_(fps) {}
  double NextFrameDelta() override { return 1.0 / fps_; }
  int fps() const { return fps_; }

 private:
  int fps_;
};

class RealClock final : public Clock {
 public:
  RealClock();
  double NextFrameDelta() override;

 private:
  double last_;
};

}  // namespace engine
