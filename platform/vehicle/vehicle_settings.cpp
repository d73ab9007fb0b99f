#include "platform/vehicle/vehicle_settings.h"

namespace engine::vehicle {
namespace {
MobileControlStyle currentStyle = MobileControlStyle::SteeringWheel;
}

MobileControlStyle VehicleSettings::mobileController() { return currentStyle; }
void VehicleSettings::SetMobileController(MobileControlStyle style) { currentStyle = style; }

}  // namespace engine::vehicle
