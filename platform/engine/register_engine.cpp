// The engine's own components under the names scenes and scenarios use for them.
#include "audio.h"
#include "effects.h"
#include "physics.h"
#include "reflect.h"
#include "renderer.h"
#include "rigging.h"
#include "transform.h"
#include "widgets.h"

namespace engine::reflect {

void RegisterEngineComponents(Registry& r) {
  // Bases before the types built on them.
  RegisterTransform(r);
  RegisterRectTransform(r);
  RegisterCanvas(r);
  RegisterImage(r);
  RegisterText(r);
  RegisterSelectable(r);
  RegisterButton(r);
  RegisterSlider(r);
  RegisterInputField(r);
  RegisterEventTrigger(r);
  RegisterAudioSource(r);
  RegisterAnimator(r);
  RegisterParticleSystem(r);
  RegisterMeshRenderer(r);
  RegisterCamera(r);
  RegisterStrut(r);
  RegisterAnimatorPose(r);
  RegisterRigidbody(r);
  RegisterCollider(r);
  RegisterBoxCollider(r);
  RegisterSphereCollider(r);
  RegisterCapsuleCollider(r);
}

}  // namespace engine::reflect
