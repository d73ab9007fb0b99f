#include "platform/vehicle/vehicle_wheel.h"

#include <cmath>

#include "platform/engine/transform.h"

namespace engine::vehicle {

void VehicleWheel::Start() {
  if (vehicle) return;
  for (Ref<GameObject> at = gameObject().parent(); at; at = at->parent())
    if (auto found = at->GetComponent<VehicleController>()) {
      vehicle = found;
      return;
    }
}

void VehicleWheel::LateUpdate() {
  VehicleController* v = vehicle.get();
  if (!v) return;
  const VehicleController::WheelState& state = v->wheel(index);
  spin_ = glm::degrees(state.rotation);
  steer_ = state.steerDegrees;
  Transform& self = transform();
  self.SetLocalEulerAngles({std::remainder(spin_, 360.0f), steer_, 0.0f});
  // The hub hangs the suspension's length under its mount, when it hangs from the vehicle's own
  // frame.
  if (followSuspension && state.suspensionLength >= 0.0f && self.parent().get() == &v->gameObject()) {
    glm::vec3 p = self.localPosition();
    self.SetLocalPosition({p.x, v->wheels.wheelHeight - state.suspensionLength, p.z});
  }
}

void RegisterVehicleWheel(engine::reflect::Registry& r) {
  using C = VehicleWheel;
  r.Component<C>("VehicleWheel")
      .Field("vehicle", &C::vehicle)
      .Field("index", &C::index)
      .Field("followSuspension", &C::followSuspension)
      .Field("spin", &C::spin_)
      .Field("steer", &C::steer_);
}

}  // namespace engine::vehicle
