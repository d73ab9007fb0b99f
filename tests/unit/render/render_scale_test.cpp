// The 3D view's render scale: its top for a screen, and how the dynamic scale follows frame
// times (down when frames come late, up after a while on time, not back and forth), the shadow
// map made smaller only below the lowest scale, and which frames it does not judge.
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/render_scale.h"

namespace {

using render::DynamicScale;

constexpr double kOnTime = 16.7, kLate = 33.4;

void Frames(DynamicScale& d, int n, double ms) {
  for (int i = 0; i < n; ++i) d.FrameShown(ms);
}

TEST(RenderScale, TopIsTwoPixelsToACssPixelWithinThePixelBudget) {
  struct Case {
    int width, height;
    float ratio;
    float top;
  } cases[] = {
      {844, 390, 1.0f, 1.0f},        // a phone at ratio 1: every pixel
      {1688, 780, 2.0f, 1.0f},       // at ratio 2: still every pixel
      {2532, 1170, 3.0f, 2.0f / 3},  // at ratio 3: 2 pixels to a CSS pixel (1688x780)
      {2360, 1640, 2.0f, 0.6014f},   // a tablet at ratio 2: the budget of pixels
      {1280, 720, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.ratio);
    float top = render::TopRenderScale(c.width, c.height, c.ratio, render::kPagePixelBudget);
    EXPECT_NEAR(top, c.top, 1e-3);
    EXPECT_LE(c.width * top * c.height * top, render::kPagePixelBudget * 1.001);
  }
}

// Frames until the scale has moved `steps` steps down, with every frame late.
int FramesToStepDown(DynamicScale& d, int steps) {
  int frames = 0;
  for (float target = d.scale() * std::pow(DynamicScale::kStep, static_cast<float>(steps)) * 1.001f;
       d.scale() > target && frames < 10000; ++frames)
    d.FrameShown(kLate);
  return frames;
}

TEST(RenderScale, LateFramesStepDownToHalfTheTopAndNoFurther) {
  DynamicScale d(0.8f);
  EXPECT_FLOAT_EQ(d.scale(), 0.8f);
  d.FrameShown(kLate);
  EXPECT_FLOAT_EQ(d.scale(), 0.8f);  // one late frame is a hitch, not a trend
  d.FrameShown(kLate);
  EXPECT_FLOAT_EQ(d.scale(), 0.8f * DynamicScale::kStep);
  EXPECT_FALSE(d.reducedShadows());
  // The frames right after a step were drawn at the old size: they do not step again.
  Frames(d, DynamicScale::kAfterStep + 1, kLate);
  EXPECT_FLOAT_EQ(d.scale(), 0.8f * DynamicScale::kStep);
  Frames(d, 500, kLate);
  EXPECT_GE(d.scale(), d.bottom());
  EXPECT_LT(d.scale(), d.bottom() / DynamicScale::kStep);
  // Below the lowest scale the shadow map is made smaller; coming back, it is the first to return.
  EXPECT_TRUE(d.reducedShadows());
  float lowest = d.scale();
  Frames(d, DynamicScale::kAfterStep + DynamicScale::kFirstWait, kOnTime);
  EXPECT_FALSE(d.reducedShadows());
  EXPECT_FLOAT_EQ(d.scale(), lowest);
}

// What a slow frame says about the scale depends on why it was slow.
TEST(RenderScale, FramesThatSayNothingAboutTheScaleAreNotJudged) {
  struct Case {
    const char* what;
    int late;         // late frames fed after the event
    bool settle;      // a scene was loaded first
    double interval;  // of each
    double work;      // the game's own work in each
    bool stepsDown;
  } cases[] = {
      {"gaps of a hidden page or a scene load", 50, false, 900.0, 0.0, false},
      {"a loaded scene's first frames", DynamicScale::kSettleFrames, true, kLate, 0.0, false},
      {"late frames after the settling", DynamicScale::kSettleFrames + 2, true, kLate, 0.0, true},
      {"the game's own work over a frame", 50, false, 40.0, 20.0, false},
      {"game work within a frame, drawing late", 2, false, 40.0, 10.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DynamicScale d(1.0f);
    if (c.settle) d.Settle();
    for (int i = 0; i < c.late; ++i) d.FrameShown(c.interval, c.work);
    EXPECT_EQ(d.scale() < 1.0f, c.stepsDown);
  }
}

// A level's first frames come late for reasons of their own; without settling, a burst of them
// still takes a few frames a step, not one.
TEST(RenderScale, ABurstOfLateFramesStepsAtMostOnceInAFewFrames) {
  DynamicScale d(1.0f);
  EXPECT_GE(FramesToStepDown(d, 3), 3 * DynamicScale::kLateToStep + 2 * DynamicScale::kAfterStep);
}

TEST(RenderScale, FramesOnTimeStepBackUpAfterAWhile) {
  DynamicScale d(1.0f);
  FramesToStepDown(d, 2);
  EXPECT_FLOAT_EQ(d.scale(), DynamicScale::kStep * DynamicScale::kStep);
  Frames(d, DynamicScale::kAfterStep + DynamicScale::kFirstWait - 1, kOnTime);
  EXPECT_FLOAT_EQ(d.scale(), DynamicScale::kStep * DynamicScale::kStep);
  Frames(d, 1, kOnTime);
  EXPECT_FLOAT_EQ(d.scale(), DynamicScale::kStep);
  Frames(d, DynamicScale::kAfterStep + DynamicScale::kFirstWait, kOnTime);
  EXPECT_FLOAT_EQ(d.scale(), 1.0f);
  Frames(d, 1000, kOnTime);
  EXPECT_FLOAT_EQ(d.scale(), 1.0f);  // never above the top
  // Frames a little slower than the display's but not a frame late do not step down.
  Frames(d, 1000, 19.0);
  EXPECT_FLOAT_EQ(d.scale(), 1.0f);
}

// From the bottom to the top within a few seconds on a machine that keeps time but for a late
// frame now and then (one in a hundred); two late frames within the wait hold the step.
TEST(RenderScale, AnOddLateFrameDoesNotHoldTheClimb) {
  DynamicScale d(1.0f);
  FramesToStepDown(d, 7);
  ASSERT_TRUE(d.reducedShadows());
  int frames = 0;
  for (; d.scale() < 1.0f && frames < 60 * 60; ++frames) d.FrameShown(frames % 100 == 50 ? kLate : kOnTime);
  EXPECT_FLOAT_EQ(d.scale(), 1.0f);
  EXPECT_LE(frames, 8 * (DynamicScale::kFirstWait + DynamicScale::kAfterStep + 5));

  DynamicScale held(1.0f);
  FramesToStepDown(held, 1);
  for (int i = 0; i < 10 * DynamicScale::kFirstWait; ++i) held.FrameShown(i % 25 == 0 ? kLate : kOnTime);
  EXPECT_FLOAT_EQ(held.scale(), DynamicScale::kStep);
}

// A machine that holds 0.9 but not 1: frames come late shortly after each step up. The tries
// at the top get further and further apart.
TEST(RenderScale, AStepUpThatDoesNotHoldWaitsLongerEachTime) {
  DynamicScale d(1.0f);
  int ups = 0, late = 0;
  float last = d.scale();
  for (int frame = 0; frame < 60 * 120; ++frame) {  // two minutes at 60 frames a second
    bool slow = d.scale() > 0.95f && frame % 10 == 0;
    late += slow ? 1 : 0;
    d.FrameShown(slow ? kLate : kOnTime);
    if (d.scale() > last) ++ups;
    last = d.scale();
  }
  EXPECT_LE(ups, 6);
  EXPECT_LT(late, 60 * 120 / 100);  // under 1% of the frames late
  EXPECT_FLOAT_EQ(d.scale(), DynamicScale::kStep);
}

TEST(RenderScale, ANewTopKeepsTheStep) {
  DynamicScale d(1.0f);
  FramesToStepDown(d, 1);
  d.SetTop(0.5f);
  EXPECT_FLOAT_EQ(d.scale(), 0.5f * DynamicScale::kStep);
  EXPECT_FLOAT_EQ(d.bottom(), 0.25f);
}

}  // namespace
