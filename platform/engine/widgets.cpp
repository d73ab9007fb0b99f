/*
 * Works out where interface rectangles lie, keeps the values of sliders and entry fields, and
 * passes pointer input on to their listeners. Sizes are not cached: each request climbs the
 * parents until a canvas or the screen gives a fixed size. Setters store the new value before
 * raising their change event, so a listener reads the current state. The registration functions at
 * the end tie the fields to the names scenes use, and the order of the entries matters where one
 * setter depends on another field.
 */
#include "widgets.h"

#include <algorithm>
#include <cmath>

#include "reflect.h"
#include "world.h"

namespace engine {

// ---- rectangles ----------------------------------------------------------------------------------

namespace {
// Callers divide by both sides, so a resolution with a side of zero or less is replaced whole by
// 1920 x 1080.
glm::vec2 Reference(const Canvas& canvas) {
  glm::vec2 r = canvas.referenceResolution;
  return r.x > 0 && r.y > 0 ? r : glm::vec2(1920.0f, 1080.0f);
}

glm::vec2 ScreenOf(const Component& c) {
  const DeviceState& device = c.gameObject().world().device();
  return {static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)};
}

// The size of the parent's rectangle, or the canvas' size at the top.
glm::vec2 ParentSize(const Component& c) {
  // At the top the object's own canvas is asked, then the screen. Below that the parent's
  // RectTransform goes first; its size() already answers with the canvas size if the parent
  // carries a canvas.
  auto parent = c.gameObject().parent();
  if (!parent) {
    if (auto canvas = c.GetComponent<Canvas>()) return canvas->size();
    return ScreenOf(c);
  }
  if (auto rect = parent->GetComponent<RectTransform>()) return rect->size();
  if (auto canvas = parent->GetComponent<Canvas>()) return canvas->size();
  return ScreenOf(c);
}
}  // namespace

// The smaller ratio wins, so the whole reference area fits: a 960 x 1080 screen against 1920 x
// 1080 gives min(0.5, 1) = 0.5. Screen sides count as at least 1, which keeps the scale above
// zero.
float Canvas::ScaleFor(int screenWidth, int screenHeight) const {
  glm::vec2 r = Reference(*this);
  return std::min(static_cast<float>(std::max(screenWidth, 1)) / r.x,
                  static_cast<float>(std::max(screenHeight, 1)) / r.y);
}

// The screen measured in canvas units, that is, divided by ScaleFor. For 960 x 1080 against 1920 x
// 1080 the width sets the scale, so the result is 1920 x 2160.
glm::vec2 Canvas::SizeFor(int screenWidth, int screenHeight) const {
  glm::vec2 r = Reference(*this);
  float w = static_cast<float>(std::max(screenWidth, 1)), h = static_cast<float>(std::max(screenHeight, 1));
  // The side that sets the scale keeps its reference length exactly.
  if (w / r.x <= h / r.y) return {r.x, h * r.x / w};
  return {w * r.y / h, r.y};
}

float Canvas::scale() const {
  glm::vec2 screen = ScreenOf(*this);
  return ScaleFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

glm::vec2 Canvas::size() const {
  glm::vec2 screen = ScreenOf(*this);
  return SizeFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

glm::vec2 RectTransform::size() const {
  // A canvas covers the screen wherever it sits in the hierarchy.
  if (auto canvas = GetComponent<Canvas>()) return canvas->size();
  // sizeDelta is added to the span between the anchors: with anchors at 0.25 and 0.75 in a parent
  // 800 wide, a sizeDelta of 100 gives 500. With both anchors equal it is the size itself.
  return sizeDelta + (anchorMax - anchorMin) * ParentSize(*this);
}

// Solves size() for sizeDelta on one axis, leaving the anchors alone: 500 wide in a parent of 800
// with anchors 0.25 and 0.75 stores 100. The result holds for the parent's present size; a
// stretched rectangle changes again when the parent does. Any axis but 0 means y.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
  glm::vec2 parent = ParentSize(*this);
  int i = axis == 0 ? 0 : 1;
  sizeDelta[i] = value - (anchorMax[i] - anchorMin[i]) * parent[i];
}

// Returns the lower left corner in x and y and the size in z and w, in canvas units. The recursion
// through the parents ends at a canvas, which is the origin. An object of 200 x 100 with anchors
// and pivot at 0.5 and no offset, in an 800 x 600 parent at the origin, has its pivot at (400,
// 300) and its corner at (300, 250).
glm::vec4 RectTransform::canvasRect() const {
  glm::vec2 mySize = size();
  if (GetComponent<Canvas>()) return {0.0f, 0.0f, mySize.x, mySize.y};
  auto parent = gameObject().parent();
  glm::vec2 parentOrigin{0.0f};
  glm::vec2 parentSize = ParentSize(*this);
  if (parent) {
    if (auto rect = parent->GetComponent<RectTransform>()) {
      glm::vec4 p = rect->canvasRect();
      parentOrigin = {p.x, p.y};
      parentSize = {p.z, p.w};
    }
  }
  glm::vec2 anchorCenter = parentOrigin + parentSize * (anchorMin + anchorMax) * 0.5f;
  glm::vec2 pivotPoint = anchorCenter + anchoredPosition;
  glm::vec2 lowerLeft = pivotPoint - mySize * pivot;
  return {lowerLeft.x, lowerLeft.y, mySize.x, mySize.y};
}

// ---- text ------------------------------------------------------------------------------------------

float Text::preferredHeight() const {
  // Without a RectTransform the width stays 0, which the layout takes as no wrapping.
  float width = 0.0f;
  if (auto rect = GetComponent<RectTransform>()) width = rect->size().x;
  return gameObject().world().textMetrics().PreferredHeight(text, fontSize, width, wrap);
}

float Text::preferredWidth() const { return gameObject().world().textMetrics().PreferredWidth(text, fontSize); }

// ---- buttons, sliders, entry fields -----------------------------------------------------------------

void Button::Press() {
  if (!isActiveAndEnabled() || !interactable) return;
  onClick.Invoke();
}

float Slider::Clamp(float v) const {
  // std::clamp needs its bounds in order, so a range given backwards (10 to 0) is sorted first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float value) {
  float clamped = Clamp(value);
  // Compared after clamping, so dragging on past the end of the range raises no further events.
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamp(value); }

float Slider::normalizedValue() const {
  // Guards the division for an empty range. A backwards range still works: 2 between 10 and 0
  // gives (2 - 10) / (0 - 10) = 0.8.
  if (maxValue == minValue) return 0.0f;
  return (value_ - minValue) / (maxValue - minValue);
}

void InputField::SetText(std::string text) {
  if (characterLimit > 0) {
    // Cut at a character boundary, never inside a multi-byte character.
    std::size_t characters = 0, i = 0;
    // Counts only bytes that begin a character and stops at the first one over the limit: "héllo"
    // with a limit of 3 is cut at byte 4, leaving "hél". A limit of zero or less means no limit.
    for (; i < text.size(); ++i) {
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        if (characters == static_cast<std::size_t>(characterLimit)) break;
        ++characters;
      }
    }
    text.resize(i);
  }
  // Compared after the cut and before the move empties text, so typing into a full field is no
  // change. The label is rewritten either way.
  bool changed = text != text_;
  text_ = std::move(text);
  if (auto label = textComponent.get()) label->text = text_;
  if (changed) onValueChanged.Invoke();
}

// ---- pointer events ---------------------------------------------------------------------------------

void EventTrigger::Dispatch(EventTriggerType type) const {
  // Entries of the same type run in list order; a trigger that is switched off runs none.
  if (!isActiveAndEnabled()) return;
  for (auto& entry : triggers)
    if (entry.eventID == type) entry.callback.Invoke();
}

Ref<GameObject> EventSystem::currentSelectedGameObject() { return World::Current().selectedObject; }
void EventSystem::SetSelectedGameObject(const Ref<GameObject>& object) { World::Current().selectedObject = object; }

// Selects the target before pressing, so a button's listener already finds it selected. A listener
// may destroy the target, which is why keep is tested again before the trigger is looked up.
void PointerClick(GameObject& target) {
  Ref<GameObject> keep(&target);
  if (!target.activeInHierarchy()) return;
  EventSystem::SetSelectedGameObject(keep);
  if (auto button = target.GetComponent<Button>()) button->Press();
  if (!keep) return;
  if (auto trigger = target.GetComponent<EventTrigger>()) trigger->Dispatch(EventTriggerType::PointerClick);
}

// Sets the pressed state before the trigger's callbacks run, so they see it; the selection changes
// on a click, not here.
void PointerDown(GameObject& target) {
  if (!target.activeInHierarchy()) return;
  Ref<GameObject> keep(&target);
  if (auto selectable = target.GetComponent<Selectable>()) selectable->SetPressed(true);
  if (auto trigger = target.GetComponent<EventTrigger>()) trigger->Dispatch(EventTriggerType::PointerDown);
}

void PointerUp(GameObject& target) {
  if (!target.activeInHierarchy()) return;
  if (auto selectable = target.GetComponent<Selectable>()) selectable->SetPressed(false);
  if (auto trigger = target.GetComponent<EventTrigger>()) trigger->Dispatch(EventTriggerType::PointerUp);
}

// ---- registration ------------------------------------------------------------------------------

void RegisterRectTransform(reflect::Registry& r) {
  r.Component<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

void RegisterCanvas(reflect::Registry& r) {
  r.Component<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

void RegisterImage(reflect::Registry& r) {
  r.Component<Image>("Image")
      .Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .Field("raycastTarget", &Image::raycastTarget);
}

void RegisterText(reflect::Registry& r) {
  // The numbers run row by row, three to a row: MiddleRight is 1 * 3 + 2 = 5.
  r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                    {"UpperCenter", 1},
                                    {"UpperRight", 2},
                                    {"MiddleLeft", 3},
                                    {"MiddleCenter", 4},
                                    {"MiddleRight", 5},
                                    {"LowerLeft", 6},
                                    {"LowerCenter", 7},
                                    {"LowerRight", 8}});
  r.Component<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("truncate", &Text::truncate);
}

void RegisterSelectable(reflect::Registry& r) {
  r.Component<Selectable>("Selectable").Field("interactable", &Selectable::interactable);
}

void RegisterButton(reflect::Registry& r) {
  r.Component<Button>("Button").Base<Selectable>().Field("onClick", &Button::onClick);
}

void RegisterSlider(reflect::Registry& r) {
  // The range first: a scene's value is clamped to the range the scene gives, without raising
  // the change event while the scene loads.
  r.Component<Slider>("Slider")
      .Base<Selectable>()
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Property("value", &Slider::value, &Slider::SetValueWithoutNotify)
      .Field("onValueChanged", &Slider::onValueChanged);
}

// The limit also stands before the text, since SetText cuts by it, and the listeners come after,
// since SetText raises the change event.
void RegisterInputField(reflect::Registry& r) {
  // The label first, so that the entry's text shows in it.
  r.Component<InputField>("InputField")
      .Base<Selectable>()
      .Field("textComponent", &InputField::textComponent)
      .Field("characterLimit", &InputField::characterLimit)
      .Property("text", &InputField::text, &InputField::SetText)
      .Field("onValueChanged", &InputField::onValueChanged);
}

void RegisterEventTrigger(reflect::Registry& r) {
  r.Enum<EventTriggerType>(
      "EventTriggerType",
      {{"PointerClick", 0}, {"PointerDown", 1}, {"PointerUp", 2}, {"PointerEnter", 3}, {"PointerExit", 4}});
  r.Record<EventTrigger::Entry>("EventTrigger.Entry")
      .Field("eventID", &EventTrigger::Entry::eventID)
      .Field("callback", &EventTrigger::Entry::callback);
  r.Component<EventTrigger>("EventTrigger").Field("triggers", &EventTrigger::triggers);
}

}  // namespace engine
