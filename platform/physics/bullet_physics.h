// The physics backend: rigid bodies, colliders, trigger contacts and the vehicles' wheels.
// Only the factory is public; what simulates them stays inside platform/physics.
#pragma once

#include <memory>

#include "platform/engine/physics.h"

namespace engine::physics {

// A fresh simulation with gravity along -y; install it with World::SetPhysics before Launch.
std::unique_ptr<engine::PhysicsBackend> CreatePhysicsBackend();

// Linear damping that removes the same share of velocity per step as the platform's drag:
// v' = v / (1 + drag * dt). Exposed for tests of braking distances.
float DragFactorPerStep(float drag, float dt);

}  // namespace engine::physics
