// Questions about the scene's solid colliders, answered from the colliders themselves (boxes,
// spheres and capsules at their objects' world poses), the same headless and in a window:
// which solid a point stands in, what a line of sight meets, where an object's bounds are.
#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class World;

struct SolidHit {
  Collider* collider = nullptr;
  float fraction = 1.0f;  // along the segment, 0 at its start
};

// A solid (not a trigger) collider enabled on an active object that holds the point, or null.
Collider* SolidContaining(const World& world, glm::vec3 point);

// The first solid the segment from `from` to `to` enters, skipping the solids `skip` names and
// any that already holds `from` (a line of sight leaving a body is not blocked by it).
std::optional<SolidHit> FirstSolidOnSegment(const World& world, glm::vec3 from, glm::vec3 to,
                                            const std::function<bool(const Collider&)>& skip = {});

struct Bounds {
  glm::vec3 min{0.0f}, max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
};

// The world-space box around what an object shows and collides with (its meshes, colliders and
// particle systems' starting spheres, and those of its active children); none when it has none.
std::optional<Bounds> WorldBounds(const GameObject& object);

}  // namespace engine
