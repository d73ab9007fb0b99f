// A work stage's objective line. While its object is shown (the stage's arrow, panel or hint
// marker), the level's objective label says what to do and where; when it goes, the label goes
// with it unless a later stage has written its own line since.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace game {

class StageObjective : public engine::Component {
 public:
  engine::Ref<engine::Text> objective;  // the level's one objective label
  std::string text;

  void OnEnable() override;
  void OnDisable() override;
};

void RegisterStageObjective(engine::reflect::Registry& registry);

}  // namespace game
