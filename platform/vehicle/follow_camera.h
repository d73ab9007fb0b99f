// The vehicle package's follow camera: keeps the player's vehicle in view from behind, at a
// distance and a height the level scripts set.
#pragma once

#include "platform/engine/component.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine::vehicle {

class FollowCamera : public engine::Component {
 public:
  float distance = 10.0f;
  float height = 3.0f;
  Ref<VehicleController> target;  // followed vehicle; when empty, the active vehicle is found

  // Sets both at once, as the level scripts do.
  void SetDistanceHeight(float newDistance, float newHeight) {
    distance = newDistance;
    height = newHeight;
  }
};

}  // namespace engine::vehicle
