/*
 * Turns its object a little each frame about the axes switched on by x, y and z, and publishes the
 * last started component through Instance.
 */
#include "game/vehicles/ObjectRotation.h"

#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace game {

engine::Ref<ObjectRotation> ObjectRotation::Instance;

void ObjectRotation::Start() { Instance = engine::Ref<ObjectRotation>(this); }

// Scaled frame time, so a paused game (time scale 0) holds the prop where it is.
void ObjectRotation::Update() {
  float step = speed * engine::Time::deltaTime();
  // The flags are independent and the turns are applied one after another in x, y, z order. At
  // speed 90 a frame of 0.02 s adds 1.8 degrees on each enabled axis.
  if (x) transform().RotateAboutUnitAxis(glm::vec3(1, 0, 0), step);
  if (y) transform().RotateAboutUnitAxis(glm::vec3(0, 1, 0), step);
  if (z) transform().RotateAboutUnitAxis(glm::vec3(0, 0, 1), step);
}

void RegisterObjectRotation(engine::reflect::Registry& r) {
  r.Component<ObjectRotation>("ObjectRotation")
      .Field("speed", &ObjectRotation::speed)
      .Field("x", &ObjectRotation::x)
      .Field("y", &ObjectRotation::y)
      .Field("z", &ObjectRotation::z)
      .StaticField("Instance", &ObjectRotation::Instance);
}

}  // namespace game
