// Where a banner sits on the screen: its dp size through the screen's density (390 dp high),
// at its position. The window draws banners there and the runner's layout check judges the
// game's widgets against the same rectangles.
#pragma once

#include "mobile_ads.h"

namespace ads_sdk {

// A rectangle in screen pixels, origin at the top left.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// A size of no width (or a full-width adaptive one) spans the screen; nothing is wider than it.
ScreenRect PlaceBanner(const AdSize& size, AdPosition position, int screenWidth, int screenHeight);

}  // namespace ads_sdk
