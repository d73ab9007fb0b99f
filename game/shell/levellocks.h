// The completion reward: each time its object becomes active (the completion panel at the end
// of a level) it pays 200 coins and unlocks the level after the one played.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class levellocks : public engine::Component {
 public:
  void OnEnable() override;
};

void RegisterLevellocks(engine::reflect::Registry& r);

}  // namespace game
