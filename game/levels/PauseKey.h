// The keyboard's way into the level's pause: Escape pauses the level and resumes it, as the
// level's own pause and resume buttons do. It sits beside the Gamemanager it drives.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class PauseKey : public engine::Component {
 public:
  void Update() override;
};

void RegisterPauseKey(engine::reflect::Registry& registry);

}  // namespace game
