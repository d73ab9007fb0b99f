/*
 * A contact starts a coroutine that ends at once unless the entering object is tagged Player;
 * otherwise it swaps marker for effect, waits, and destroys the checkpoint's object.
 */
#include "game/levels/CheckPoints.h"

namespace game {

void CheckPoints::OnTriggerEnter(engine::Collider& other) {
  StartCoroutine("OnTriggerEnter", Taken(engine::Ref<engine::GameObject>(&other.gameObject())));
}

engine::Routine CheckPoints::Taken(engine::Ref<engine::GameObject> entering) {
  if (!entering->CompareTag("Player")) co_return;

  // No further contact is reported once the collider is off.
  GetComponent<engine::CapsuleCollider>()->SetEnabled(false);
  checkPoint->SetActive(false);
  effect->SetActive(true);
  // The wait runs on scaled time, so a held pause also delays the removal.
  co_await engine::WaitForSeconds(3);

  engine::GameObject::Destroy(engine::Ref<engine::GameObject>(&gameObject()));
}

void RegisterCheckPoints(engine::reflect::Registry& registry) {
  registry.Component<CheckPoints>("CheckPoints")
      .Field("checkPoint", &CheckPoints::checkPoint)
      .Field("effect", &CheckPoints::effect);
}

}  // namespace game
