/*
 * Picks the camera to show and projects world points to screen shares, from which visibility is
 * decided.
 */
#include <cmath>

#include "reflect.h"
#include "renderer.h"
#include "transform.h"
#include "world.h"

namespace engine {

// The highest depth wins; on a tie the camera met first stays, as the comparison is strict. Null
// when no enabled camera is on an active object.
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

namespace {
// Keeps points behind the camera, or almost level with it, out of the division by local.z.
constexpr float kNear = 0.1f;
}  // namespace

// Shares run from 0 at the left and top to 1 at the right and bottom. With a 90 degree field of
// view and aspect 2, local (1, 0, 1) gives (0.75, 0.5).
std::optional<glm::vec2> Camera::ScreenShare(glm::vec3 point, float aspect) const {
  // The camera looks along its own +z with +y up and +x to the right of the screen.
  glm::vec3 local = glm::inverse(transform().rotation()) * (point - transform().position());
  if (local.z < kNear) return std::nullopt;
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  return glm::vec2(0.5f + 0.5f * local.x / (local.z * tanHalf * aspect), 0.5f - 0.5f * local.y / (local.z * tanHalf));
}

bool Camera::InView(glm::vec3 point, float aspect) const {
  std::optional<glm::vec2> at = ScreenShare(point, aspect);
  return at && at->x >= 0.0f && at->x <= 1.0f && at->y >= 0.0f && at->y <= 1.0f;
}

// ---- registration ------------------------------------------------------------------------------

void RegisterCamera(reflect::Registry& r) {
  r.Component<Camera>("Camera").Field("fieldOfView", &Camera::fieldOfView).Field("depth", &Camera::depth);
}

}  // namespace engine
