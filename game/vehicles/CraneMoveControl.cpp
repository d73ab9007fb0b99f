#include "game/vehicles/CraneMoveControl.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include "platform/engine/log.h"

namespace game {

// Runs every frame, paused or not: the pose is absolute, so it simply follows the slider.
void CraneMoveControl::Update() {
  float v = slider->value();
  engine::Log::Info(fmt::format(FMT_COMPILE("Slider Value: {}"), v));  // compiled: a line every frame
  craneBody->SetLocalEulerAngles(glm::vec3(0.0f, v * rotationSpeed, 0.0f));
}

void RegisterCraneMoveControl(engine::reflect::Registry& r) {
  r.Component<CraneMoveControl>("CraneMoveControl")
      .Field("slider", &CraneMoveControl::slider)
      .Field("craneBody", &CraneMoveControl::craneBody)
      .Field("rotationSpeed", &CraneMoveControl::rotationSpeed);
}

}  // namespace game
