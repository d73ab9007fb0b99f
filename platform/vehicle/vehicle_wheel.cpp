#include "platform/vehicle/vehicle_wheel.h"

#include <cmath>

#include "platform/engine/transform.h"

namespace engine::vehicle {
namespace {

// std::remainder(degrees, 360) to the bit, without the C library's bit-by-bit loop (dear in
// WebAssembly, and a wheel's spin grows all drive long). Below 2^24 the double quotient falls on
// the right side of every halfway point, so rounding it to the nearest (ties to even) gives the
// remainder's multiple, and the difference is exact; a zero keeps the sign of the angle, as the
// remainder's does. Checked against std::remainder for every float.
float Remainder360(float degrees) {
  if (!(std::fabs(degrees) < 16777216.0f)) return std::remainder(degrees, 360.0f);
  double turns = std::nearbyint(static_cast<double>(degrees) / 360.0);
  auto rest = static_cast<float>(static_cast<double>(degrees) - turns * 360.0);
  return rest == 0.0f ? std::copysign(0.0f, degrees) : rest;
}

}  // namespace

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
  self.SetLocalEulerAngles({Remainder360(spin_), steer_, 0.0f});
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
