// Hides the completion panel when an object tagged "enter" reaches it, and removes its own
// object when X, Z or C is pressed.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class csDestroyEffect : public engine::Component {
 public:
  engine::Ref<engine::GameObject> compltPanel;

  void OnTriggerEnter(engine::Collider& other) override;
  void Update() override;
};

void RegisterCsDestroyEffect(engine::reflect::Registry& registry);

}  // namespace game
