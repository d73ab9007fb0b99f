// Keeps its object (the button that opens the ad test panel) on screen only in test mode.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class TestModeOnly : public engine::Component {
 public:
  void Start() override;
};

void RegisterTestModeOnly(engine::reflect::Registry& registry);

}  // namespace game
