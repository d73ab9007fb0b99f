#include "physics.h"

#include "world.h"

namespace engine {

void Collider::OnEnable() {
  World& world = gameObject().world();
  world.enabledColliders_.push_back(this);
  if (auto* physics = world.physics()) physics->ColliderChanged(*this, true);
}

void Collider::OnDisable() {
  World& world = gameObject().world();
  std::erase(world.enabledColliders_, this);
  if (auto* physics = world.physics()) physics->ColliderChanged(*this, false);
}

}  // namespace engine
