// Shows the stored coin total in two labels, refreshed every frame.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class coins : public engine::Component {
 public:
  engine::Ref<engine::Text> totalcoins;
  engine::Ref<engine::Text> failcins;

  void Update() override;
};

void RegisterCoins(engine::reflect::Registry& registry);

}  // namespace game
