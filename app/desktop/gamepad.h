// A game controller as a driver: the left stick steers, the right trigger is the gas pedal and
// the left trigger the brake (the stick's up and down work too), the d-pad presses the arrow
// keys and Start the Escape key. Kept apart from SDL so the mapping can be checked by itself.
#pragma once

#include <optional>

#include "platform/engine/input.h"

namespace desktop {

// Raw controller readings, each -1..1 (sticks, down and right positive) or 0..1 (triggers).
struct ControllerReading {
  float leftX = 0, leftY = 0, leftTrigger = 0, rightTrigger = 0;
};

struct DriveAxes {
  float horizontal = 0, vertical = 0;
};

// Inside the dead zone a stick or trigger reads 0 (worn sticks rest a little off centre); past
// it the reading is rescaled so a full push is still 1.
constexpr float kDeadZone = 0.2f;
float WithoutDeadZone(float value);

DriveAxes DriveAxesOf(const ControllerReading& reading);

enum class PadButton { DpadUp, DpadDown, DpadLeft, DpadRight, Start, Other };
std::optional<engine::Key> KeyOfButton(PadButton button);

}  // namespace desktop
