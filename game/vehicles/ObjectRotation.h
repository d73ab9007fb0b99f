// A prop that spins about its own axes at a constant rate while enabled.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class ObjectRotation : public engine::Component {
 public:
  float speed = 0.0f;  // degrees per second
  bool x = false;
  bool y = false;
  bool z = false;
  static engine::Ref<ObjectRotation> Instance;

  void Start() override;
  void Update() override;
};

void RegisterObjectRotation(engine::reflect::Registry& registry);

}  // namespace game
