/*
 * Works out which parts of the screen opaque overlay rectangles leave visible. CoveredPixels turns
 * a float rectangle into the pixels it is sure to hide, erring towards too few, and UncoveredParts
 * cuts what remains into separate boxes. Boxes are half-open throughout, so neighbours share an
 * edge value without sharing pixels.
 */
#include "app/render/overlay_cover.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace render {

ScreenBox Intersection(const ScreenBox& a, const ScreenBox& b) {
  ScreenBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? ScreenBox{} : r;
}

ScreenBox CoveredPixels(glm::vec4 rect, int width, int height) {
  // Pixel i's centre i + 0.5 lies in [x, x + w) for i from ceil(x - 0.5) to ceil(x + w - 0.5) - 1.
  auto first = [](float from) { return static_cast<int>(std::ceil(std::clamp(from, -1e6f, 1e6f) - 0.5f)) + 1; };
  auto end = [](float to) { return static_cast<int>(std::ceil(std::clamp(to, -1e6f, 1e6f) - 0.5f)) - 1; };
  ScreenBox box{first(rect.x), first(rect.y), end(rect.x + rect.z), end(rect.y + rect.w)};
  return Intersection(box, {0, 0, width, height});
}

std::vector<ScreenBox> UncoveredParts(int width, int height, const std::vector<ScreenBox>& covered, long long least) {
  const ScreenBox screen{0, 0, width, height};
  std::vector<ScreenBox> boxes;
  for (const ScreenBox& box : covered) {
    ScreenBox in = Intersection(box, screen);
    // The floor of 1 drops empty overlaps even when least is 0.
    if (in.area() >= std::max(least, 1LL)) boxes.push_back(in);
  }
  if (screen.empty()) return {};
  if (boxes.empty()) return {screen};
  // Rows cut into bands where a box starts or ends; in each band, what no box covers.
  std::vector<int> cuts{0, height};
  for (const ScreenBox& b : boxes) cuts.insert(cuts.end(), {b.y0, b.y1});
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<ScreenBox> parts;
  std::vector<std::size_t> open;  // parts that reach the band above: they may grow down
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    int top = cuts[i], bottom = cuts[i + 1];
    std::vector<std::pair<int, int>> spans;
    // The cuts include the top and bottom of every kept box, so a box either spans the whole band
    // or misses it.
    for (const ScreenBox& b : boxes)
      if (b.y0 <= top && b.y1 >= bottom) spans.emplace_back(b.x0, b.x1);
    std::sort(spans.begin(), spans.end());
    std::vector<std::size_t> next;
    int x = 0;
    // A gap with the same sides as a part directly above extends that part, which keeps the number
    // of parts down.
    auto leave = [&](int from, int to) {
      if (from >= to) return;
      for (std::size_t p : open)
        if (parts[p].x0 == from && parts[p].x1 == to && parts[p].y1 == top) {
          parts[p].y1 = bottom;
          next.push_back(p);
          return;
        }
      parts.push_back({from, top, to, bottom});
      next.push_back(parts.size() - 1);
    };
    for (const auto& [from, to] : spans) {
      leave(x, from);
      // A box nested in an earlier one ends before x, so x must not move back.
      x = std::max(x, to);
    }
    leave(x, width);
    open = std::move(next);
  }
  return parts;
}

ScreenBox Bounds(const std::vector<ScreenBox>& boxes) {
  ScreenBox r;
  for (const ScreenBox& b : boxes) {
    if (b.empty()) continue;
    r = r.empty() ? b
                  : ScreenBox{std::min(r.x0, b.x0), std::min(r.y0, b.y0), std::max(r.x1, b.x1), std::max(r.y1, b.y1)};
  }
  return r;
}

}  // namespace render
