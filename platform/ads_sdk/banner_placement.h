// Where a banner sits on the screen: its dp size through the screen's density (390 dp high),
// at its position. The window draws banners there and the runner's layout check judges the
// game's widgets against the same rectangles.
#pragma once

#include "mobile_ads.h"
#include "platform/engine/device.h"

namespace ads_sdk {

// A rectangle in screen pixels, origin at the top left.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// A size of no width (or a full-width adaptive one) spans the screen's safe area; nothing is
// wider than it. The banner keeps inside the screen's safe-area insets (in dp).
ScreenRect PlaceBanner(const AdSize& size, AdPosition position, int screenWidth, int screenHeight,
                       const engine::SafeInsets& insets = {});

}  // namespace ads_sdk
