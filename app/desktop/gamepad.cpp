/*
 * Turns controller readings into drive axes and buttons into keys, with functions that keep no
 * state.
 */
#include "app/desktop/gamepad.h"

#include <algorithm>
#include <cmath>

namespace desktop {

float WithoutDeadZone(float value) {
  float magnitude = std::abs(value);
  if (!(magnitude > kDeadZone)) return 0.0f;  // NaN reads as rest too
  // A reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5; the output grows from 0 at the zone's edge,
  // without a jump.
  float scaled = std::min((magnitude - kDeadZone) / (1.0f - kDeadZone), 1.0f);
  return value < 0 ? -scaled : scaled;
}

DriveAxes DriveAxesOf(const ControllerReading& reading) {
  DriveAxes axes;
  axes.horizontal = WithoutDeadZone(reading.leftX);
  float pedals = WithoutDeadZone(reading.rightTrigger) - WithoutDeadZone(reading.leftTrigger);
  // Stick down is positive, hence the minus. Full gas with the stick fully up would add to 2, so
  // the sum is clamped.
  axes.vertical = std::clamp(pedals - WithoutDeadZone(reading.leftY), -1.0f, 1.0f);
  return axes;
}

std::optional<engine::Key> KeyOfButton(PadButton button) {
  switch (button) {
    case PadButton::DpadUp:
      return engine::Key::UpArrow;
    case PadButton::DpadDown:
      return engine::Key::DownArrow;
    case PadButton::DpadLeft:
      return engine::Key::LeftArrow;
    case PadButton::DpadRight:
      return engine::Key::RightArrow;
    case PadButton::Start:
      return engine::Key::Escape;
    case PadButton::Other:
      break;
  }
  return std::nullopt;
}

}  // namespace desktop
