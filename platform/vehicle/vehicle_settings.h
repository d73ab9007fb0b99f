// The vehicle package's shared settings: which mobile control style drives the vehicles.
#pragma once

namespace engine::vehicle {

enum class MobileControlStyle { SteeringWheel = 0, TouchButtons = 1 };

class VehicleSettings {
 public:
  static MobileControlStyle mobileController();
  static void SetMobileController(MobileControlStyle style);
};

}  // namespace engine::vehicle
