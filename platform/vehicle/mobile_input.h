// On-screen driving controls of one mobile style: pedals and a steering wheel, or touch
// buttons. The scene binds its widgets' press, release and value events to these operations;
// the vehicles read the panel of the style the player chose. Only that style's panels are
// shown: the others are switched off (so nothing of them can be tapped or drawn) whenever the
// style is set, and a panel of another style switches itself off when it starts.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/vehicle/vehicle_settings.h"

namespace engine {
class Slider;
}

namespace engine::vehicle {

class MobileDriveInput : public engine::Component {
 public:
  MobileControlStyle style = MobileControlStyle::SteeringWheel;

  // Pedals (or the gas and brake buttons): held while the pointer is down.
  void GasDown() { gas_ = true; }
  void GasUp() { gas_ = false; }
  void BrakeDown() { brake_ = true; }
  void BrakeUp() { brake_ = false; }
  // Touch buttons for steering.
  void LeftDown() { left_ = true; }
  void LeftUp() { left_ = false; }
  void RightDown() { right_ = true; }
  void RightUp() { right_ = false; }
  // The steering wheel: -1 full left to 1 full right, from a slider's value; 0 when let go.
  void SteerWheel(float value);
  void SteerRelease() { wheel_ = 0.0f; }

  float throttle() const { return gas_ ? 1.0f : 0.0f; }
  float brake() const { return brake_ ? 1.0f : 0.0f; }
  float steer() const;

  // The enabled panel of the chosen style on an active object, or none.
  static Ref<MobileDriveInput> Active();

  // Every panel of the running world on when its style is the chosen one, off otherwise.
  static void ShowChosenStyle();

  // Whether a slider is a steering wheel (drawn and dragged as one): it steers a panel, or sits
  // in a panel of the steering-wheel style.
  static bool IsSteeringWheel(const engine::Slider& slider);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool gas_ = false, brake_ = false, left_ = false, right_ = false;
  float wheel_ = 0.0f;
};

void RegisterMobileDriveInput(engine::reflect::Registry& registry);

}  // namespace engine::vehicle
