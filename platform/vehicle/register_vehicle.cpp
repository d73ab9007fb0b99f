/*
 * Passes one registry to the registration of the vehicle, camera, on-screen controls and wheel in
 * turn, so a single call makes them all known.
 */
#include "platform/vehicle/register_vehicle.h"

#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/mobile_input.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace engine::vehicle {

void RegisterVehiclePackage(engine::reflect::Registry& registry) {
  RegisterVehicleController(registry);
  RegisterFollowCamera(registry);
  RegisterMobileDriveInput(registry);
  RegisterVehicleWheel(registry);
}

}  // namespace engine::vehicle
