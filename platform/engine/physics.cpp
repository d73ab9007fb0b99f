/*
 * Keeps the world's list of enabled colliders current, passes each change on to the physics
 * backend, and describes bodies and colliders to a registry. Enabling appends to the list and
 * disabling erases from it; both then notify the backend if the world has one.
 */
#include "physics.h"

#include "reflect.h"
#include "world.h"

namespace engine {

void Collider::OnEnable() {
  World& world = gameObject().world();
  world.enabledColliders_.push_back(this);
  if (auto* physics = world.physics()) physics->ColliderChanged(*this, true);
}

void Collider::OnDisable() {
  World& world = gameObject().world();
  // Erases by pointer value, so a collider that is not in the list is no error.
  std::erase(world.enabledColliders_, this);
  if (auto* physics = world.physics()) physics->ColliderChanged(*this, false);
}

// ---- registration ------------------------------------------------------------------------------

void RegisterRigidbody(reflect::Registry& r) {
  r.Component<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("velocity", &Rigidbody::velocity)
      .Field("angularVelocity", &Rigidbody::angularVelocity);
}

void RegisterCollider(reflect::Registry& r) {
  // Collider is abstract, so the registry gives it no function to add one to an object; it serves
  // as the base of the shapes.
  r.Component<Collider>("Collider").Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

void RegisterBoxCollider(reflect::Registry& r) {
  // Base looks Collider up at this moment, so RegisterCollider must have run on the same registry;
  // otherwise the base stays null and the link to isTrigger and center is lost.
  r.Component<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
}

void RegisterSphereCollider(reflect::Registry& r) {
  r.Component<SphereCollider>("SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius);
}

void RegisterCapsuleCollider(reflect::Registry& r) {
  r.Component<CapsuleCollider>("CapsuleCollider")
      .Base<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

}  // namespace engine
