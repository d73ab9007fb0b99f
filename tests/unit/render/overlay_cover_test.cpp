// The parts of the screen the overlay's opaque rectangles leave to the 3D view: the pixels a
// rectangle surely covers, and the rest of the screen cut into boxes that cover every other
// pixel once.
#include <gtest/gtest.h>

#include <vector>

#include "app/render/overlay_cover.h"

namespace {

using render::ScreenBox;

bool In(const ScreenBox& b, int x, int y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }

TEST(OverlayCover, APixelIsCoveredOnlyWhenItsCentreIsInsideWithAPixelToSpare) {
  struct Case {
    glm::vec4 rect;
    ScreenBox box;
  } cases[] = {
      {{0, 0, 100, 50}, {1, 1, 99, 49}},          // whole pixels
      {{10.4f, 0, 5.2f, 10}, {11, 1, 15, 9}},     // centres 10.5 to 15.5: pixels 10 to 15, less one a side
      {{10.6f, 0, 4.8f, 10}, {12, 1, 14, 9}},     // 10.5 is outside: from pixel 11
      {{-20, 180, 400, 40}, {0, 181, 200, 200}},  // cut at the screen's edges
      {{50, 50, 1.5f, 1.5f}, {}},                 // too small to spare a pixel
      {{300, 10, 20, 20}, {}},                    // off the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.z << "x" << c.rect.w);
    ScreenBox box = render::CoveredPixels(c.rect, 200, 200);
    EXPECT_EQ(box.empty(), c.box.empty());
    if (!c.box.empty()) {
      EXPECT_EQ(box, c.box);
    }
  }
}

TEST(OverlayCover, TheUncoveredPartsHoldEveryPixelNoLargeBoxCoversOnce) {
  constexpr int kW = 64, kH = 40;
  const std::vector<std::vector<ScreenBox>> cases = {
      {},
      {{0, 30, 64, 40}},                                    // a banner across the bottom
      {{0, 30, 64, 40}, {20, 0, 44, 6}},                    // and one at the top, narrower
      {{10, 10, 30, 20}},                                   // a button in the middle
      {{10, 10, 30, 20}, {25, 15, 50, 35}, {0, 0, 64, 3}},  // overlapping ones
      {{0, 0, 64, 40}},                                     // all of it
      {{5, 5, 7, 7}, {0, 30, 64, 40}},                      // one too small to leave out
      {{-10, 35, 80, 50}},                                  // reaching off the screen
  };
  constexpr long long kLeast = 16;
  for (const auto& covered : cases) {
    SCOPED_TRACE(testing::Message() << covered.size() << " boxes, the first "
                                    << (covered.empty() ? ScreenBox{} : covered[0]).x0);
    std::vector<ScreenBox> parts = render::UncoveredParts(kW, kH, covered, kLeast);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        bool hidden = false;
        for (const ScreenBox& c : covered) {
          ScreenBox in = render::Intersection(c, ScreenBox{0, 0, kW, kH});
          hidden = hidden || (in.area() >= kLeast && In(in, x, y));
        }
        int times = 0;
        for (const ScreenBox& p : parts) times += In(p, x, y) ? 1 : 0;
        ASSERT_EQ(times, hidden ? 0 : 1) << "pixel " << x << "," << y;
      }
  }
}

TEST(OverlayCover, ABannerAcrossTheBottomLeavesOneBoxAboveIt) {
  std::vector<ScreenBox> parts = render::UncoveredParts(2532, 1170, {{0, 996, 2532, 1170}}, 100);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], (ScreenBox{0, 0, 2532, 996}));
  EXPECT_EQ(render::Bounds(parts), parts[0]);
}

}  // namespace
