// The crane of the second level: its upper body turns to the angle its slider gives.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/transform.h"
#include "platform/engine/widgets.h"

namespace game {

class CraneMoveControl : public engine::Component {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Transform> craneBody;
  float rotationSpeed = 50.0f;  // degrees of turn per unit of slider value

  void Update() override;
};

void RegisterCraneMoveControl(engine::reflect::Registry& registry);

}  // namespace game
