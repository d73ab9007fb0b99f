// Keeps a button that offers a rewarded ad disabled, with its decorations hidden, until a
// rewarded ad can be shown; polls in real time so it turns ready while the game is paused.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/engine/widgets.h"

namespace game {

class RewardReadyCheck : public engine::Component {
 public:
  engine::Ref<engine::Button> RewardedBtn;
  float RecheckTime = 2;
  std::vector<engine::Ref<engine::Transform>> heirarchy;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine CheckIfRewardReady();
  static bool RewardedReady();
};

void RegisterRewardReadyCheck(engine::reflect::Registry& registry);

}  // namespace game
