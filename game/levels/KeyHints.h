// A label of key hints ("Esc ..."), shown only where the player has a keyboard: the desktop
// window has one, a phone does not.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class KeyHints : public engine::Component {
 public:
  void OnEnable() override;
};

void RegisterKeyHints(engine::reflect::Registry& registry);

}  // namespace game
