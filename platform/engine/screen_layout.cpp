/*
 * Turns canvas trees into a flat list of widgets with pixel boxes, and finds what lies under a
 * pointer in that list. LayOutScreen gathers the outermost canvases by sorting order and walks
 * each tree, parents before children. ScreenRectOf repeats the same placement for a single rect,
 * so a change to the placement steps has to suit both. Canvas rects measure y upwards from the
 * bottom, pixel boxes downwards from the top.
 */
#include "screen_layout.h"

#include <algorithm>

#include "device.h"
#include "world.h"

namespace engine {

CanvasPlacement::CanvasPlacement(const SafeInsets& insets, glm::vec2 canvasSize, float density, float scale)
    : size_(canvasSize), any_(!insets.none()) {
  // Density is pixels per dp and scale is pixels per canvas unit: 3 over 1.5 makes 2 units per dp,
  // so a left inset of 20 dp moves the low x bound to 40. Sides without an inset keep their
  // initial bound.
  float unitsPerDp = density / scale;
  if (insets.left > 0) low_.x = insets.left * unitsPerDp;
  if (insets.bottom > 0) low_.y = insets.bottom * unitsPerDp;
  if (insets.right > 0) high_.x = canvasSize.x - insets.right * unitsPerDp;
  if (insets.top > 0) high_.y = canvasSize.y - insets.top * unitsPerDp;
}

LayoutArea CanvasPlacement::AreaOf(glm::vec4 r) const {
  if (!any_) return {r, r};
  glm::vec2 low = glm::max(glm::vec2(r.x, r.y), low_);
  // The outer max keeps the size from going negative: a rect from x 0 to 30 with a low bound of 40
  // becomes an empty area at 40.
  glm::vec2 high = glm::max(glm::min(glm::vec2(r.x + r.z, r.y + r.w), high_), low);
  return {r, {low.x, low.y, high.x - low.x, high.y - low.y}};
}

glm::vec4 CanvasPlacement::Place(const RectTransform* rect, const LayoutArea& parent) const {
  // An object without a RectTransform takes its parent's whole rect.
  if (!rect) return parent.full;
  glm::vec2 origin, size;
  for (int i = 0; i < 2; ++i) {
    float low = rect->anchorMin[i], high = rect->anchorMax[i];
    // Chosen for each axis separately: anchors 0 to 1, or a single anchor strictly between them,
    // measure from the full rect, so a stretched background still reaches the screen's edge.
    // Anything else, such as both anchors at 0, measures from the safe part and stays clear of the
    // insets.
    bool across = low == 0.0f && high == 1.0f;
    bool inside = low == high && low > 0.0f && low < 1.0f;
    const glm::vec4& basis = across || inside ? parent.full : parent.safe;
    float basisOrigin = basis[i], basisSize = basis[i + 2];
    size[i] = rect->sizeDelta[i] + (high - low) * basisSize;
    // With a basis from 0 to 200, both anchors at 0.5, position 10, size 40 and pivot 0.5, the
    // centre is 100 and the origin 100 + 10 - 20 = 90.
    float anchorCenter = basisOrigin + basisSize * (low + high) * 0.5f;
    origin[i] = anchorCenter + rect->anchoredPosition[i] - size[i] * rect->pivot[i];
  }
  return {origin.x, origin.y, size.x, size.y};
}

namespace {

// Walks one canvas tree depth first. Scale and placement belong to one canvas, so each root gets
// its own walker, while all append to the same list.
struct Walker {
  const World& world;
  int height;
  float scale;
  CanvasPlacement placement;
  std::vector<ScreenWidget>& out;

  PixelBox ToPixels(glm::vec4 r) const {
    // Flips y: on a screen 1000 high at scale 2, a rect at y 100 with height 50 has its top at
    // 1000 - 150 * 2 = 700.
    return {r.x * scale, static_cast<float>(height) - (r.y + r.w) * scale, r.z * scale, r.w * scale};
  }

  void Visit(GameObject& object, const LayoutArea& parent) {
    // Returning here drops the whole subtree, so children need no check of their ancestors.
    if (!object.activeSelf()) return;
    auto rectTransform = object.GetComponent<RectTransform>();
    glm::vec4 canvas = placement.Place(rectTransform.get(), parent);
    // A stretched graphic inside a slider is its fill: as wide as the value.
    if (auto slider = object.parent() ? object.parent()->GetComponent<Slider>() : Ref<Slider>();
        slider && rectTransform && rectTransform->anchorMin.x == 0.0f && rectTransform->anchorMax.x == 1.0f)
      canvas.z *= slider->normalizedValue();
    // Filled in after any slider narrowing, so the box, the text wrapping and the children's area
    // all use the reduced width.
    ScreenWidget widget;
    widget.object = Ref<GameObject>(&object);
    widget.rect = ToPixels(canvas);
    widget.scale = scale;
    bool handles = object.GetComponent<Selectable>() || object.GetComponent<EventTrigger>();
    if (auto image = object.GetComponent<Image>(); image && image->enabled()) {
      widget.drawn = image->color.a > 0.0f;
      handles = handles || image->raycastTarget;
    }
    // An enabled image with raycastTarget takes the pointer even when fully transparent or without
    // a handler of its own; only handlers get the enlarged touch box.
    widget.takesPointer = handles;
    widget.handler = object.GetComponent<Selectable>() || object.GetComponent<EventTrigger>();
    if (widget.handler) widget.touch = TouchArea(widget.rect, height);
    if (auto text = object.GetComponent<Text>();
        text && text->enabled() && !text->text.empty() && text->color.a > 0.0f) {
      const TextMetrics& metrics = const_cast<World&>(world).textMetrics();
      auto lines = metrics.Lines(text->text, text->fontSize, canvas.z, text->wrap);
      float widest = 0.0f;
      for (const auto& line : lines) widest = std::max(widest, metrics.LineWidth(line, text->fontSize));
      float block = metrics.LineHeight(text->fontSize) * static_cast<float>(lines.size());
      widget.hasText = true;
      // Lines are measured in canvas units and become pixels here.
      widget.textNeeds = glm::vec2(widest, block) * scale;
      int anchor = static_cast<int>(text->alignment);
      // The alignment value counts along rows of three: 5 gives column 2 and row 1, which is
      // right-aligned and vertically centred.
      int column = anchor % 3, row = anchor / 3;
      PixelBox r = widget.rect;
      float w = widget.textNeeds.x, h = widget.textNeeds.y;
      // Truncation caps only the ink's height; textNeeds keeps the full height the text asks for.
      if (text->truncate) h = std::min(h, r.w);
      float x = column == 0 ? r.x : column == 1 ? r.x + (r.z - w) * 0.5f : r.x + r.z - w;
      float y = row == 0 ? r.y : row == 1 ? r.y + (r.w - h) * 0.5f : r.y + r.w - h;
      widget.ink = {x, y, w, h};
    }
    out.push_back(widget);
    LayoutArea area = placement.AreaOf(canvas);
    for (std::size_t i = 0; i < object.children().size(); ++i) Visit(*object.children()[i], area);
  }
};

}  // namespace

std::vector<ScreenWidget> LayOutScreen(const World& world, int width, int height) {
  struct Root {
    int order;
    GameObject* object;
    const Canvas* canvas;
  };
  std::vector<Root> roots;
  world.ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy()) return true;
    auto canvas = object.GetComponent<Canvas>();
    if (!canvas) return true;
    for (auto up = object.parent(); up; up = up->parent())
      if (up->GetComponent<Canvas>()) return true;  // drawn with the canvas it sits in
    roots.push_back({canvas->sortingOrder, &object, canvas.get()});
    return true;
  });
  // A stable sort keeps canvases of equal order in the order the world visited them.
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });
  std::vector<ScreenWidget> widgets;
  float density = static_cast<float>(std::max(height, 1)) / Screen::kHeightDp;
  for (const Root& root : roots) {
    glm::vec2 size = root.canvas->SizeFor(width, height);
    float scale = root.canvas->ScaleFor(width, height);
    Walker walker{world, height, scale, CanvasPlacement(world.device().insets, size, density, scale), widgets};
    LayoutArea screen = walker.placement.Screen();
    // The walk starts at the children, so the root canvas object has no widget of its own.
    for (std::size_t i = 0; i < root.object->children().size(); ++i) walker.Visit(*root.object->children()[i], screen);
  }
  return widgets;
}

PixelBox TouchArea(const PixelBox& rect, int screenHeight) {
  float side = kTouchTargetDp * static_cast<float>(screenHeight) / Screen::kHeightDp;
  // Grows a small box evenly about its centre: 20 wide at x 100 with a side of 48 becomes 48 wide
  // at x 86. Larger sides stay as they are.
  float w = std::max(rect.z, side), h = std::max(rect.w, side);
  return {rect.x - (w - rect.z) * 0.5f, rect.y - (h - rect.w) * 0.5f, w, h};
}

GameObject* PointerTarget(const std::vector<ScreenWidget>& widgets, glm::vec2 p) {
  // The right and bottom edges are excluded, so two boxes sharing an edge do not both claim a
  // point on it.
  auto at = [&](std::size_t i) {
    const PixelBox& r = widgets[i].rect;
    return widgets[i].object && widgets[i].takesPointer && p.x >= r.x && p.y >= r.y && p.x < r.x + r.z &&
           p.y < r.y + r.w;
  };
  // Climbs to the nearest object with a handler, testing a canvas object itself before stopping
  // there; null means the widget leads to none.
  auto leads = [&](std::size_t i) -> GameObject* {
    for (GameObject* up = widgets[i].object.get(); up; up = up->parent().get()) {
      if (up->GetComponent<Selectable>() || up->GetComponent<EventTrigger>()) return up;
      if (up->GetComponent<Canvas>()) break;
    }
    return nullptr;
  };
  auto handlerTouch = [&](std::size_t i, PixelBox& box) {
    if (!widgets[i].object || !widgets[i].handler) return false;
    box = widgets[i].touch;
    return true;
  };
  return PointerTargetIn(widgets.size(), p, at, leads, handlerTouch);
}

bool ScreenRectOf(const RectTransform& rect, int width, int height, PixelBox* box) {
  // Placed as LayOutScreen places it: from the outermost canvas down.
  const GameObject* canvasObject = nullptr;
  // The loop runs on to the top, so the last canvas found is the outermost, matching the roots
  // LayOutScreen picks.
  for (const GameObject* up = &rect.gameObject(); up; up = up->parent().get())
    if (up->GetComponent<Canvas>()) canvasObject = up;
  // On failure the caller's box is left untouched.
  if (!canvasObject) return false;
  const Canvas& top = *canvasObject->GetComponent<Canvas>();
  std::vector<const GameObject*> path;
  // Collected from the rect upwards and then placed in reverse, since each placement needs its
  // parent's. For a rect on the canvas object itself the path is empty and the result is the whole
  // canvas.
  for (const GameObject* up = &rect.gameObject(); up != canvasObject; up = up->parent().get()) path.push_back(up);
  glm::vec2 size = top.SizeFor(width, height);
  float scale = top.ScaleFor(width, height);
  float density = static_cast<float>(std::max(height, 1)) / Screen::kHeightDp;
  CanvasPlacement placement(canvasObject->world().device().insets, size, density, scale);
  glm::vec4 placed(0.0f, 0.0f, size.x, size.y);
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    placed = placement.Place((*it)->GetComponent<RectTransform>().get(), placement.AreaOf(placed));
  *box = {placed.x * scale, static_cast<float>(height) - (placed.y + placed.w) * scale, placed.z * scale,
          placed.w * scale};
  return true;
}

}  // namespace engine
