// A wheel that shows what its physics wheel does: it turns about its axle by the distance the
// wheel rolled, a front wheel steers by the wheel's steering angle, and it rides up and down on
// its suspension. Its object is the wheel's hub; the tyre, rim and spokes are its children.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine::vehicle {

class VehicleWheel : public engine::Component {
 public:
  Ref<VehicleController> vehicle;  // when empty, the nearest vehicle above this object
  int index = 0;                   // 0 front left, 1 front right, 2 rear left, 3 rear right
  bool followSuspension = true;    // the hub's height follows the suspension

  // Degrees turned about the axle since the vehicle's wheels were built, not wrapped; the
  // object's Euler x is this wrapped to (-180, 180].
  float spin() const { return spin_; }
  float steer() const { return steer_; }

  void Start() override;
  // After the physics steps of the frame, before the camera looks.
  void LateUpdate() override;

  friend void RegisterVehicleWheel(engine::reflect::Registry& registry);

 private:
  float spin_ = 0.0f;
  float steer_ = 0.0f;
};

void RegisterVehicleWheel(engine::reflect::Registry& registry);

}  // namespace engine::vehicle
