#include "physics.h"

#include "world.h"

namespace engine {

void Collider::OnEnable() {
  if (auto* physics = gameObject().world().physics()) physics->ColliderChanged(*this, true);
}

void Collider::OnDisable() {
  if (auto* physics = gameObject().world().physics()) physics->ColliderChanged(*this, false);
}

}  // namespace engine
