// User-interface widgets: rectangles on a canvas, panels, labels, buttons, sliders, entry
// fields, pointer event entries and the event system's selected object.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "component.h"
#include "event.h"

namespace engine {

// A screen canvas; its children are laid out in a reference resolution scaled to the screen.
// The canvas covers the screen: it is scaled by the smaller of the screen's width and height
// ratios to the reference, so the whole reference area shows and edge-anchored rectangles
// follow the screen's longer side.
class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  int sortingOrder = 0;
  // Screen pixels per canvas unit, and the screen's size in canvas units, at this screen size.
  float ScaleFor(int screenWidth, int screenHeight) const;
  glm::vec2 SizeFor(int screenWidth, int screenHeight) const;
  // The same at the world's screen.
  float scale() const;
  glm::vec2 size() const;
};

// A rectangle placed within its parent's rectangle by anchors, a pivot and a size delta.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  // The rectangle's width and height, given its parent's.
  glm::vec2 size() const;
  void SetSizeWithCurrentAnchors(int axis, float value);
  // Lower-left corner and size in canvas units (origin at the canvas' lower left).
  glm::vec4 canvasRect() const;
};

class Image : public Component {
 public:
  glm::vec4 color{1.0f};
  std::string sprite;
  bool raycastTarget = true;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Component {
 public:
  std::string text;
  float fontSize = 32.0f;
  glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;       // horizontal overflow: wrap at the rectangle's width, else overflow
  bool truncate = false;  // vertical overflow: cut at the rectangle's height, else overflow
  // Height the text needs at the rectangle's width, measured by the world's text metrics.
  float preferredHeight() const;
  float preferredWidth() const;
};

class Selectable : public Component {
 public:
  bool interactable = true;
  bool pressed() const { return pressed_; }
  void SetPressed(bool pressed) { pressed_ = pressed; }

 private:
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  Event onClick;
  // The tap: only when active in the hierarchy and interactable.
  void Press();
};

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  FloatEvent onValueChanged;
  float value() const { return value_; }
  // Clamps to the range; a change raises onValueChanged, as a drag does.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;

 private:
  float Clamp(float v) const;
  float value_ = 0.0f;
};

class InputField : public Selectable {
 public:
  Ref<Text> textComponent;
  int characterLimit = 0;
  Event onValueChanged;
  const std::string& text() const { return text_; }
  // Sets the entry's text and shows it in its text component.
  void SetText(std::string text);

 private:
  std::string text_;
};

enum class EventTriggerType { PointerClick, PointerDown, PointerUp, PointerEnter, PointerExit };

class EventTrigger : public Component {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event callback;
  };
  std::vector<Entry> triggers;
  void Dispatch(EventTriggerType type) const;
};

class EventSystem {
 public:
  static Ref<GameObject> currentSelectedGameObject();
  static void SetSelectedGameObject(const Ref<GameObject>& object);
};

// What a tap does, for the runner and front ends: select the object, press its button when
// active and interactable, then run its pointer-click entries.
void PointerClick(GameObject& target);
void PointerDown(GameObject& target);
void PointerUp(GameObject& target);

namespace reflect {
class Registry;
}
// Each registers its component types, fields and operations under the names scenes use.
void RegisterRectTransform(reflect::Registry& registry);
void RegisterCanvas(reflect::Registry& registry);
void RegisterImage(reflect::Registry& registry);
void RegisterText(reflect::Registry& registry);
void RegisterSelectable(reflect::Registry& registry);
void RegisterButton(reflect::Registry& registry);
void RegisterSlider(reflect::Registry& registry);
void RegisterInputField(reflect::Registry& registry);
void RegisterEventTrigger(reflect::Registry& registry);

}  // namespace engine
