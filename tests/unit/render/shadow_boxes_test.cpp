// The kept shadow depth is copied in a few rectangles: together they hold every caster's, and
// overlapping ones are always one.
#include <gtest/gtest.h>

#include <vector>

#include "app/render/shadow_cache.h"

namespace {

using render::TexelRect;

TEST(ShadowBoxes, AFewRectanglesHoldEveryCastersAndOverlappingOnesAreOne) {
  struct Case {
    std::vector<TexelRect> rects;
    std::size_t most, count;
  } cases[] = {
      {{}, 8, 0},
      {{{10, 10, 20, 20}, {}}, 8, 1},                                          // an empty one goes
      {{{10, 10, 20, 20}, {15, 15, 30, 30}}, 8, 1},                            // overlapping: one
      {{{10, 10, 20, 20}, {100, 100, 120, 110}, {500, 0, 510, 9}}, 8, 3},      // apart, room for each
      {{{10, 10, 20, 20}, {25, 10, 35, 20}, {900, 900, 910, 910}}, 2, 2},      // the two near each other merge
      {{{0, 0, 5, 5}, {3, 3, 9, 9}, {8, 8, 12, 12}, {40, 40, 41, 41}}, 8, 2},  // a chain of overlaps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rects.size() << " rectangles, at most " << c.most);
    std::vector<TexelRect> boxes = render::Gathered(c.rects, c.most);
    EXPECT_EQ(boxes.size(), c.count);
    for (const TexelRect& r : c.rects) {
      if (r.empty()) continue;
      bool held = false;
      for (const TexelRect& b : boxes) held = held || b.Contains(r);
      EXPECT_TRUE(held) << r.x0 << "," << r.y0;
    }
    for (std::size_t a = 0; a < boxes.size(); ++a)
      for (std::size_t b = a + 1; b < boxes.size(); ++b) EXPECT_TRUE(render::Intersection(boxes[a], boxes[b]).empty());
  }
  std::vector<TexelRect> near = render::Gathered({{10, 10, 20, 20}, {25, 10, 35, 20}, {900, 900, 910, 910}}, 2);
  EXPECT_EQ(near[0], (TexelRect{10, 10, 35, 20}));
}

}  // namespace
