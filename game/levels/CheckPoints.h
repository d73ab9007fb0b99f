// A checkpoint on a level's road: the player's vehicle reaching it swaps its marker for its
// effect, and the checkpoint removes itself three seconds later.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class CheckPoints : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  friend void RegisterCheckPoints(engine::reflect::Registry& registry);
  // One run per contact, started under the callback's name.
  engine::Routine Taken(engine::Ref<engine::GameObject> entering);

  engine::Ref<engine::GameObject> checkPoint;  // the visible marker
  engine::Ref<engine::GameObject> effect;      // shown when the checkpoint is taken
};

void RegisterCheckPoints(engine::reflect::Registry& registry);

}  // namespace game
