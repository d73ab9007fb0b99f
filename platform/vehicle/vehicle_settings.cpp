/*
 * Keeps the chosen style in one variable shared by the whole program; the setter stores it before
 * calling ShowChosenStyle, which reads it back to switch panels.
 */
#include "platform/vehicle/vehicle_settings.h"

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/vehicle/mobile_input.h"

namespace engine::vehicle {
namespace {
MobileControlStyle currentStyle = MobileControlStyle::SteeringWheel;
}

MobileControlStyle VehicleSettings::mobileController() { return currentStyle; }

void VehicleSettings::SetMobileController(MobileControlStyle style) {
  currentStyle = style;
  MobileDriveInput::ShowChosenStyle();
}

}  // namespace engine::vehicle
