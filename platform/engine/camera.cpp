#include <cmath>

#include "renderer.h"
#include "transform.h"
#include "world.h"

namespace engine {

Camera* Camera::Active(const World& world) {
  Camera* best = nullptr;
  world.ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy()) return true;
    for (auto& camera : object.GetComponents<Camera>())
      if (camera->enabled() && (!best || camera->depth > best->depth)) best = camera.get();
    return true;
  });
  return best;
}

bool Camera::InView(glm::vec3 point, float aspect) const {
  constexpr float kNear = 0.1f;
  // The camera looks along its own +z with +y up.
  glm::vec3 local = glm::inverse(transform().rotation()) * (point - transform().position());
  if (local.z < kNear) return false;
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  return std::fabs(local.y) <= local.z * tanHalf && std::fabs(local.x) <= local.z * tanHalf * aspect;
}

}  // namespace engine
