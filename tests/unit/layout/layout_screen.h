// A small screen built in code for the layout check's tests.
#pragma once

#include <string>
#include <vector>

#include "app/runner/layout_check.h"
#include "platform/engine/engine.h"

namespace layout_testing {

using engine::GameObject;
using engine::Ref;

// A 1920x1080 canvas on a 1920x1080 screen: canvas units are pixels, y grows upwards.
struct Screen {
  engine::World world;
  Ref<GameObject> canvas;

  Screen() {
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
  }

  // A rectangle of this size with its lower-left corner at (x, y) of its parent.
  Ref<GameObject> Rect(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
    auto object = world.CreateObject(name, parent ? parent : canvas.get());
    auto rect = object->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->anchoredPosition = {x, y};
    rect->sizeDelta = {w, h};
    return object;
  }
  Ref<GameObject> Panel(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr,
                        float alpha = 1.0f) {
    auto object = Rect(name, x, y, w, h, parent);
    object->AddComponent<engine::Image>()->color = {0.2f, 0.2f, 0.2f, alpha};
    return object;
  }
  Ref<GameObject> Label(const std::string& name, const std::string& text, float x, float y, float w, float h,
                        GameObject* parent = nullptr) {
    auto object = Rect(name, x, y, w, h, parent);
    auto label = object->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = 40;
    label->color = {1, 1, 1, 1};  // legible on the panels' grey
    return object;
  }
  // A button with its label filling it.
  Ref<GameObject> Button(const std::string& name, float x, float y, float w, float h) {
    auto button = Panel(name, x, y, w, h);
    button->AddComponent<engine::Button>();
    auto label = Label("Label", name, 0, 0, w, h, button.get());
    return button;
  }

  std::vector<std::string> Faults(const std::vector<runner::Overlay>& overlays = {}) {
    return runner::LayoutFaults(world, 1920, 1080, overlays);
  }
};

}  // namespace layout_testing
