/*
 * Reacts to two separate events: a tagged collider entering its trigger switches the panel off,
 * and a key press destroys the object that carries this component.
 */
#include "game/levels/csDestroyEffect.h"

namespace game {

void csDestroyEffect::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag("enter")) compltPanel->SetActive(false);
}

void csDestroyEffect::Update() {
  using engine::Input;
  using engine::Key;
  // GetKeyDown is true only in the frame a key goes down. The whole game object is destroyed, so
  // the trigger handler goes with it.
  if (Input::GetKeyDown(Key::X) || Input::GetKeyDown(Key::Z) || Input::GetKeyDown(Key::C))
    engine::GameObject::Destroy(engine::Ref<engine::GameObject>(&gameObject()));
}

void RegisterCsDestroyEffect(engine::reflect::Registry& registry) {
  registry.Component<csDestroyEffect>("csDestroyEffect").Field("compltPanel", &csDestroyEffect::compltPanel);
}

}  // namespace game
