// Registers the vehicle package's components (vehicle, follow camera, mobile controls).
#pragma once

#include "platform/engine/reflect.h"

namespace engine::vehicle {

void RegisterVehiclePackage(engine::reflect::Registry& registry);

}  // namespace engine::vehicle
