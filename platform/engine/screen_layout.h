// The user interface as the screen shows it: every shown widget of every canvas in drawing
// order, in screen pixels, with the pointer's way to the object a tap reaches. The window
// draws and hit-tests in this order, and the runner's layout checks read the same list.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "ref.h"
#include "widgets.h"

namespace engine {

class World;

// A rectangle in screen pixels, origin at the top left: x, y, w, h.
using PixelBox = glm::vec4;

struct ScreenWidget {
  Ref<GameObject> object;
  PixelBox rect{0.0f};
  bool drawn = false;         // an enabled image with some colour: something shows there
  bool takesPointer = false;  // the pointer stops here (a raycast image, a selectable, an event trigger)
  bool hasText = false;       // an enabled label with something to show
  PixelBox ink{0.0f};         // the label's lines as laid out in its rectangle
  glm::vec2 textNeeds{0.0f};  // the size the label's lines take, in pixels
  float scale = 1.0f;         // screen pixels per canvas unit
};

// Canvases in their sorting order (ties in hierarchy order), each object before its children.
std::vector<ScreenWidget> LayOutScreen(const World& world, int width, int height);

// The nearest object at or above the topmost pointer-taking widget under p that handles a tap
// (a selectable or pointer event entries); nullptr when nothing does.
GameObject* PointerTarget(const std::vector<ScreenWidget>& widgets, glm::vec2 p);

// Where a rectangle sits on a screen of this size; false when it is on no canvas.
bool ScreenRectOf(const RectTransform& rect, int width, int height, PixelBox* box);

}  // namespace engine
