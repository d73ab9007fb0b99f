/*
 * Each update switches the marker off once its stage panel is inactive, and otherwise matches the
 * lit object to whether the bucket is over the footprint.
 */
#include "game/levels/DropZone.h"

#include <cmath>

namespace game {

bool DropZone::Over(glm::vec3 point) const {
  // Undoing the marker's rotation measures along the zone's own axes: size 3 by 4 allows local x
  // to 1.5 and z to 2 either way, edges included.
  glm::vec3 local = glm::inverse(transform().rotation()) * (point - transform().position());
  return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.z) <= size.y * 0.5f;
}

void DropZone::Update() {
  if (stage && !stage->activeInHierarchy()) {
    gameObject().SetActive(false);  // the bucket has been emptied: the truck drives off
    return;
  }
  if (!lit) return;
  // Without a bucket the zone counts as not covered.
  bool over = bucket && Over(bucket->transform().position());
  if (lit->activeSelf() != over) lit->SetActive(over);
}

void RegisterDropZone(engine::reflect::Registry& registry) {
  registry.Component<DropZone>("DropZone")
      .Field("bucket", &DropZone::bucket)
      .Field("lit", &DropZone::lit)
      .Field("stage", &DropZone::stage)
      .Field("size", &DropZone::size);
}

}  // namespace game
