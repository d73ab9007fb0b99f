// The 3D view's render scale: its top for a screen, and how the dynamic scale follows frame
// times (down when frames come late, up after a while on time, not back and forth), the shadow
// map made smaller only below the lowest scale.
#include <gtest/gtest.h>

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

TEST(RenderScale, LateFramesStepDownToHalfTheTopAndNoFurther) {
  DynamicScale d(0.8f);
  EXPECT_FLOAT_EQ(d.scale(), 0.8f);
  d.FrameShown(kLate);
  EXPECT_FLOAT_EQ(d.scale(), 0.8f);  // one late frame is a hitch, not a trend
  d.FrameShown(kLate);
  EXPECT_FLOAT_EQ(d.scale(), 0.8f * DynamicScale::kStep);
  EXPECT_FALSE(d.reducedShadows());
  Frames(d, 500, kLate);
  EXPECT_GE(d.scale(), d.bottom());
  EXPECT_LT(d.scale(), d.bottom() / DynamicScale::kStep);
  // Below the lowest scale the shadow map is made smaller; coming back, it is the first to return.
  EXPECT_TRUE(d.reducedShadows());
  float lowest = d.scale();
  Frames(d, DynamicScale::kFirstWait, kOnTime);
  EXPECT_FALSE(d.reducedShadows());
  EXPECT_FLOAT_EQ(d.scale(), lowest);
  // Gaps of a hidden page or a scene load say nothing about the drawing.
  DynamicScale gaps(1.0f);
  Frames(gaps, 50, 900.0);
  EXPECT_FLOAT_EQ(gaps.scale(), 1.0f);
}

TEST(RenderScale, FramesOnTimeStepBackUpAfterAWhile) {
  DynamicScale d(1.0f);
  Frames(d, 4, kLate);  // two steps down
  EXPECT_FLOAT_EQ(d.scale(), DynamicScale::kStep * DynamicScale::kStep);
  Frames(d, DynamicScale::kFirstWait - 1, kOnTime);
  EXPECT_FLOAT_EQ(d.scale(), DynamicScale::kStep * DynamicScale::kStep);
  Frames(d, 1, kOnTime);
  EXPECT_FLOAT_EQ(d.scale(), DynamicScale::kStep);
  Frames(d, DynamicScale::kFirstWait, kOnTime);
  EXPECT_FLOAT_EQ(d.scale(), 1.0f);
  Frames(d, 1000, kOnTime);
  EXPECT_FLOAT_EQ(d.scale(), 1.0f);  // never above the top
  // Frames a little slower than the display's but not a frame late do not step down.
  Frames(d, 1000, 19.0);
  EXPECT_FLOAT_EQ(d.scale(), 1.0f);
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
  Frames(d, 2, kLate);
  d.SetTop(0.5f);
  EXPECT_FLOAT_EQ(d.scale(), 0.5f * DynamicScale::kStep);
  EXPECT_FLOAT_EQ(d.bottom(), 0.25f);
}

}  // namespace
