#include "platform/vehicle/follow_camera.h"

#include <cmath>
#include <optional>

#include "platform/engine/physics.h"
#include "platform/engine/solids.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace engine::vehicle {

Ref<VehicleController> FollowCamera::followed() const {
  if (auto* t = target.get(); t && t->isActiveAndEnabled()) return target;
  if (auto* f = found_.get(); f && f->isActiveAndEnabled()) return found_;
  found_ = {};
  gameObject().world().ForEachObject([this](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    if (auto v = o.GetComponent<VehicleController>(); v && v->enabled()) {
      found_ = v;
      return false;
    }
    return true;
  });
  return found_;
}

Ref<FollowCamera> FollowCamera::Current() {
  auto* world = World::CurrentOrNull();
  if (!world) return {};
  Ref<FollowCamera> camera;
  world->ForEachObject([&](GameObject& o) {
    camera = o.GetComponent<FollowCamera>();
    return !camera;
  });
  return camera;
}

namespace {

bool IsPartOf(const GameObject& object, const GameObject& whole) {
  for (const GameObject* o = &object; o; o = o->parent().get())
    if (o == &whole) return true;
  return false;
}

}  // namespace

// As third-person cameras do: a solid between the vehicle and the camera's place (a rock face,
// a wall) brings the camera in front of it, so the player sees the vehicle, not the rock. The
// lines of sight run to the vehicle's cab and to its flanks at the cab's height: a rock that
// hides half the machine hides what the player is working with.
// distance and height stay as set: the scripts' values are what the camera returns to.
glm::vec3 FollowCamera::PulledIn(const VehicleController& vehicle, glm::vec3 focus, glm::vec3 eye) const {
  constexpr float kClearance = 0.3f;             // in front of the solid, so the near plane does not cut it
  glm::vec3 sight = focus + glm::vec3(0, 1, 0);  // the cab, not the wheels' contact with the ground
  float length = glm::length(eye - sight);
  if (length <= 0.0f) return eye;
  // Across the line of sight, level with the ground, as wide as the vehicle shows.
  glm::vec3 across = glm::cross(glm::vec3(0, 1, 0), eye - sight);
  across = glm::length(across) > 1e-4f ? glm::normalize(across) : glm::vec3(1, 0, 0);
  // The footprint from the wheel layout (tyres a little outside the track, bumpers past the
  // axles): known without walking the vehicle's parts every frame.
  const Transform& body = vehicle.transform();
  float halfTrack = vehicle.wheels.trackWidth * 0.5f + 0.25f;
  float halfLength = vehicle.wheels.wheelBase * 0.5f + vehicle.wheels.wheelRadius;
  float halfWidth =
      std::fabs(glm::dot(across, body.right())) * halfTrack + std::fabs(glm::dot(across, body.forward())) * halfLength;
  auto own = [&](const Collider& c) { return IsPartOf(c.gameObject(), vehicle.gameObject()); };
  std::optional<float> nearest;  // the nearest solid's place along the lines, when one blocks
  for (float side : {0.0f, -1.0f, 1.0f})
    if (auto hit = FirstSolidOnSegment(gameObject().world(), sight + across * (side * halfWidth), eye, own))
      nearest = std::min(nearest.value_or(1.0f), hit->fraction);
  if (!nearest) return eye;
  float fraction = std::max(*nearest - kClearance / length, 0.0f);
  return sight + (eye - sight) * fraction;
}

void FollowCamera::LateUpdate() {
  auto vehicle = followed();
  if (!vehicle) return;
  Transform& car = vehicle->transform();
  glm::vec3 forward = car.forward();
  forward.y = 0.0f;
  float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  forward = length > 1e-4f ? forward / length : glm::vec3(0, 0, 1);
  glm::vec3 focus = car.position();
  glm::vec3 eye = PulledIn(*vehicle, focus, focus - forward * distance + glm::vec3(0, height, 0));
  Transform& self = transform();
  self.SetPosition(eye);
  glm::vec3 look = focus - eye;
  if (glm::dot(look, look) > 1e-8f) {
    // Yaw towards the vehicle, then pitch down to it (the camera looks along its +z).
    float yaw = std::atan2(look.x, look.z);
    float pitch = -std::atan2(look.y, std::sqrt(look.x * look.x + look.z * look.z));
    self.SetRotation(Transform::FromEuler(glm::degrees(glm::vec3(pitch, yaw, 0.0f))));
  }
}

void RegisterFollowCamera(engine::reflect::Registry& r) {
  using C = FollowCamera;
  r.Component<C>("FollowCamera")
      .Field("distance", &C::distance)
      .Field("height", &C::height)
      .Field("target", &C::target)
      .Method("SetDistanceHeight", &C::SetDistanceHeight);
}

}  // namespace engine::vehicle
