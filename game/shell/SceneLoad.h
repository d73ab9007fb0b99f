// Leaves the first scene at once for the splash scene (build index 1).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class SceneLoad : public engine::Component {
 public:
  void Start() override;
};

void RegisterSceneLoad(engine::reflect::Registry& r);

}  // namespace game
