// The parts of the screen the 2D overlay paints over with opaque rectangles (the ad banners,
// solid buttons): nothing drawn before the overlay shows there, so the 3D view and its scale-up
// leave them out (on a software renderer the scale-up of a phone's screen costs as much as the
// 3D view itself).
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace render {

// Whole pixels of the screen, origin at the top left; x1 and y1 exclusive.
struct ScreenBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool operator==(const ScreenBox&) const = default;
};

ScreenBox Intersection(const ScreenBox& a, const ScreenBox& b);

// The pixels a rectangle in window pixels (x, y, w, h) surely covers whole on a screen of this
// size: those whose centres it holds, less one on each side for the rounding on the way to the
// screen.
ScreenBox CoveredPixels(glm::vec4 rect, int width, int height);

// The screen without the covered boxes, as boxes that do not overlap; covered boxes of fewer
// than `least` pixels are not left out (each part left is drawn on its own).
std::vector<ScreenBox> UncoveredParts(int width, int height, const std::vector<ScreenBox>& covered, long long least);

// The smallest box holding them all.
ScreenBox Bounds(const std::vector<ScreenBox>& boxes);

}  // namespace render
