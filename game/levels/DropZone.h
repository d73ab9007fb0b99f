// The place over the truck where the excavator empties its bucket: a marker that stands there
// while the digging stage runs (its panel shown) and lights while the bucket hangs over it, so
// the player sees where OPEN BUCKET will work before the bucket gets there.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/engine.h"

namespace game {

class DropZone : public engine::Component {
 public:
  engine::Ref<engine::GameObject> bucket;
  engine::Ref<engine::GameObject> lit;    // shown only while the bucket is over the zone
  engine::Ref<engine::GameObject> stage;  // the digging stage's panel: the marker goes with it
  glm::vec2 size{3.0f, 4.0f};             // the zone's footprint, x by z, about the marker

  void Update() override;

  // Whether a point lies over the zone's footprint (at any height).
  bool Over(glm::vec3 point) const;
};

void RegisterDropZone(engine::reflect::Registry& registry);

}  // namespace game
