// The vehicle package's follow camera: keeps the player's vehicle in view from behind, at a
// distance and a height the level scripts set.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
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

  // The vehicle being followed: `target`, else the first vehicle active in the scene.
  Ref<VehicleController> followed() const;

  // The scene's follow camera, whether its object is switched on or not (the active scene
  // first, then kept objects); none when there is no follow camera.
  static Ref<FollowCamera> Current();

  // After the vehicles have moved: stands `distance` behind the vehicle and `height` above it,
  // looking at it.
  void LateUpdate() override;

 private:
  glm::vec3 PulledIn(const VehicleController& vehicle, glm::vec3 focus, glm::vec3 eye) const;
  mutable Ref<VehicleController> found_;
};

void RegisterFollowCamera(engine::reflect::Registry& registry);

}  // namespace engine::vehicle
