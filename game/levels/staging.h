// Small actions the level scripts repeat on staging objects. Each raises the platform's
// null-reference error when the object or the component it switches is missing.
#pragma once

#include "game/vehicles/ObjectRotation.h"
#include "platform/engine/engine.h"

namespace game::staging {

inline void Animate(const engine::Ref<engine::GameObject>& object) {
  object->GetComponent<engine::Animator>()->SetEnabled(true);
}

inline void Sound(const engine::Ref<engine::GameObject>& object, bool on) {
  object->GetComponent<engine::AudioSource>()->SetEnabled(on);
}

inline void Spin(const engine::Ref<engine::GameObject>& object) {
  object->GetComponent<ObjectRotation>()->SetEnabled(true);
}

// Moves an object to the marker's position, then turns it to the marker's rotation.
inline void PlaceAt(const engine::Ref<engine::GameObject>& object, const engine::Ref<engine::GameObject>& marker) {
  object->transform().SetPosition(marker->transform().position());
  object->transform().SetRotation(marker->transform().rotation());
}

inline void SetDrag(const engine::Ref<engine::GameObject>& vehicle, float drag) {
  vehicle->GetComponent<engine::Rigidbody>()->drag = drag;
}

}  // namespace game::staging
