// The user interface as the screen shows it: every shown widget of every canvas in drawing
// order, in screen pixels, with the pointer's way to the object a tap reaches. The window
// draws and hit-tests in this order, and the runner's layout checks read the same list.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "device.h"
#include "ref.h"
#include "widgets.h"

namespace engine {

class World;

// A rectangle in screen pixels, origin at the top left: x, y, w, h.
using PixelBox = glm::vec4;

// A control takes taps over at least this much on each side, however small it is drawn: its
// touch area is its rectangle grown about its centre to that size. One density for every front
// end (Screen: 390 dp high), so the same control has the same touch area everywhere.
constexpr float kTouchTargetDp = 48.0f;
// The touch area of a control drawn at `rect` on a screen this many pixels high.
PixelBox TouchArea(const PixelBox& rect, int screenHeight);

struct ScreenWidget {
  Ref<GameObject> object;
  PixelBox rect{0.0f};
  bool drawn = false;         // an enabled image with some colour: something shows there
  bool takesPointer = false;  // the pointer stops here (a raycast image, a selectable, an event trigger)
  bool handler = false;       // the object itself handles taps (a selectable or pointer event entries)
  PixelBox touch{0.0f};       // a handler's touch area
  bool hasText = false;       // an enabled label with something to show
  PixelBox ink{0.0f};         // the label's lines as laid out in its rectangle
  glm::vec2 textNeeds{0.0f};  // the size the label's lines take, in pixels
  float scale = 1.0f;         // screen pixels per canvas unit
};

// A rectangle on a canvas (canvas units, lower-left origin) and the part of it its children
// are laid in: the rectangle less what the screen's safe-area insets cover.
struct LayoutArea {
  glm::vec4 full{0.0f};
  glm::vec4 safe{0.0f};
};

// How one canvas's rectangles are placed on a screen with safe-area insets: a rectangle
// anchored to an edge of its parent (or to a stretch of it short of the whole) is laid within
// the parent's safe part; one stretched across its parent spans the whole of it (a background
// reaches under a notch); one anchored to a point inside (the middle) keeps to that point of
// the whole parent. Without insets every rectangle is placed exactly as without this.
class CanvasPlacement {
 public:
  CanvasPlacement(const SafeInsets& insets, glm::vec2 canvasSize, float density, float scale);
  // The whole canvas, where its top objects are laid.
  LayoutArea Screen() const { return AreaOf(glm::vec4(0.0f, 0.0f, size_.x, size_.y)); }
  LayoutArea AreaOf(glm::vec4 rect) const;
  // A rectangle within its parent; none fills the parent.
  glm::vec4 Place(const RectTransform* rect, const LayoutArea& parent) const;

 private:
  glm::vec2 size_;
  // Each side's bound, or none on a side without an inset (a rectangle reaching past an edge
  // without one keeps its reach).
  glm::vec2 low_{-1e30f};
  glm::vec2 high_{1e30f};
  bool any_ = false;
};

// Canvases in their sorting order (ties in hierarchy order), each object before its children.
std::vector<ScreenWidget> LayOutScreen(const World& world, int width, int height);

// The nearest object at or above the topmost pointer-taking widget under p that handles a tap
// (a selectable or pointer event entries); where that leads to no handler, the control drawn
// above it whose touch area holds p, the nearest if several do; nullptr when nothing does.
GameObject* PointerTarget(const std::vector<ScreenWidget>& widgets, glm::vec2 p);

// The same rule over any list of hit rectangles in drawing order (the window's own list):
// `at(i)` tells whether entry i's rectangle holds p, `leads(i)` the handler it leads to (or
// nullptr), `handlerTouch(i, box)` whether entry i is itself a handler and its touch area.
template <class At, class Leads, class HandlerTouch>
GameObject* PointerTargetIn(std::size_t count, glm::vec2 p, At at, Leads leads, HandlerTouch handlerTouch) {
  std::size_t above = 0;
  for (std::size_t i = count; i-- > 0;) {
    if (!at(i)) continue;
    if (GameObject* handler = leads(i)) return handler;
    above = i + 1;
    break;
  }
  GameObject* best = nullptr;
  float bestDistance = 0.0f;
  for (std::size_t i = above; i < count; ++i) {
    PixelBox box;
    if (!handlerTouch(i, box) || p.x < box.x || p.y < box.y || p.x >= box.x + box.z || p.y >= box.y + box.w) continue;
    // The nearest centre: the grown areas of neighbours meet half-way between them.
    glm::vec2 centre(box.x + box.z * 0.5f, box.y + box.w * 0.5f);
    float distance = glm::length(p - centre);
    if (!best || distance <= bestDistance) best = leads(i), bestDistance = distance;
  }
  return best;
}

// Where a rectangle sits on a screen of this size; false when it is on no canvas.
bool ScreenRectOf(const RectTransform& rect, int width, int height, PixelBox* box);

}  // namespace engine
