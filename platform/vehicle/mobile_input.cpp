/*
 * Turns widget events into pedal and steering values, which VehicleController reads through
 * Active() on its physics steps. Enabled panels keep themselves in one shared list, joined in
 * OnEnable and left in OnDisable, so finding the active one needs no walk over the world. Changing
 * the style does need that walk, since panels that are switched off are not in the list.
 */
#include "platform/vehicle/mobile_input.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace engine::vehicle {

namespace {
constexpr const char* kSteerWheel = "SteerWheel";  // the operation a steering wheel's slider calls
// Panels that are enabled, in the order they were enabled.
std::vector<Ref<MobileDriveInput>>& Panels() {
  static std::vector<Ref<MobileDriveInput>> panels;
  return panels;
}
}  // namespace

void MobileDriveInput::SteerWheel(float value) { wheel_ = std::clamp(value, -1.0f, 1.0f); }

// Both buttons held cancel out: 1 - 1 = 0, straight ahead. The slider's value counts only in the
// steering-wheel style.
float MobileDriveInput::steer() const {
  if (style == MobileControlStyle::SteeringWheel) return wheel_;
  return (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
}

void MobileDriveInput::ShowChosenStyle() {
  World* world = World::CurrentOrNull();
  if (!world) return;
  // Collects first and switches afterwards, because SetActive can run OnEnable and OnDisable, and
  // objects should not change state in the middle of the walk. Each Ref is tested again in case an
  // earlier switch removed its panel.
  std::vector<Ref<MobileDriveInput>> panels;
  world->ForEachObject([&](GameObject& object) {
    for (auto& component : object.components())
      if (auto* panel = dynamic_cast<MobileDriveInput*>(component.get())) panels.emplace_back(panel);
    return true;
  });
  MobileControlStyle chosen = VehicleSettings::mobileController();
  for (auto& panel : panels)
    if (auto* p = panel.get()) p->gameObject().SetActive(p->style == chosen);
}

void MobileDriveInput::Start() {
  if (style != VehicleSettings::mobileController()) gameObject().SetActive(false);
}

void MobileDriveInput::OnEnable() {
  auto& panels = Panels();
  std::erase_if(panels, [](const Ref<MobileDriveInput>& p) { return !p; });
  panels.emplace_back(this);
}

void MobileDriveInput::OnDisable() {
  // A hidden panel lets go of everything it held.
  gas_ = brake_ = left_ = right_ = false;
  wheel_ = 0.0f;
  std::erase_if(Panels(), [this](const Ref<MobileDriveInput>& p) { return !p || p.get() == this; });
}

Ref<MobileDriveInput> MobileDriveInput::Active() {
  MobileControlStyle chosen = VehicleSettings::mobileController();
  // When several enabled panels share the chosen style, the one enabled earliest wins.
  for (auto& panel : Panels())
    if (auto* p = panel.get(); p && p->style == chosen && p->isActiveAndEnabled()) return panel;
  return {};
}

// A binding to SteerWheel decides at once. Otherwise the nearest panel above the slider decides
// alone: a touch-button panel gives false even if a steering-wheel panel sits higher up.
bool MobileDriveInput::IsSteeringWheel(const engine::Slider& slider) {
  for (const auto& binding : slider.onValueChanged.bindings)
    if (binding.type && binding.type->type == typeid(MobileDriveInput) && binding.operation == kSteerWheel) return true;
  for (auto object = slider.gameObject().parent(); object; object = object->parent())
    if (auto input = object->GetComponent<MobileDriveInput>()) return input->style == MobileControlStyle::SteeringWheel;
  return false;
}

void RegisterMobileDriveInput(engine::reflect::Registry& r) {
  using C = MobileDriveInput;
  r.Enum<MobileControlStyle>("MobileControlStyle", {{"SteeringWheel", 0}, {"TouchButtons", 1}});
  r.Component<C>("MobileDriveInput")
      .Field("style", &C::style)
      .Method("GasDown", &C::GasDown)
      .Method("GasUp", &C::GasUp)
      .Method("BrakeDown", &C::BrakeDown)
      .Method("BrakeUp", &C::BrakeUp)
      .Method("LeftDown", &C::LeftDown)
      .Method("LeftUp", &C::LeftUp)
      .Method("RightDown", &C::RightDown)
      .Method("RightUp", &C::RightUp)
      .Method(kSteerWheel, &C::SteerWheel)
      .Method("SteerRelease", &C::SteerRelease);
}

}  // namespace engine::vehicle
