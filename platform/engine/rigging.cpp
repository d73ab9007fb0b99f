/*
 * Poses parts from the state of other objects: a strut turns and stretches towards its target, and
 * a pose moves its object by an animator's value. AnimatorPose needs Start before its first
 * LateUpdate, because each update adds to the pose stored there.
 */
#include "rigging.h"

#include <algorithm>
#include <cmath>

#include "game_object.h"
#include "reflect.h"
#include "world.h"

namespace engine {

void Strut::Reach() {
  Transform* to = target.get();
  if (!to) return;
  Transform& self = transform();
  glm::vec3 span = to->position() - self.position();
  length = std::sqrt(glm::dot(span, span));
  // With the pins together there is no direction to aim along, so rotation and scale stay as they
  // were, though length is already updated.
  if (length < 1e-5f) return;
  glm::vec3 z = span / length;
  glm::vec3 up = self.parent() ? self.parent()->transform().up() : glm::vec3(0, 1, 0);
  // Within about 2.6 degrees of the up axis the cross product below nears zero and could not be
  // normalized, so the forward axis stands in.
  if (std::fabs(glm::dot(up, z)) > 0.999f)
    up = self.parent() ? self.parent()->transform().forward() : glm::vec3(0, 0, 1);
  glm::vec3 x = glm::normalize(glm::cross(up, z));
  glm::vec3 y = glm::cross(z, x);
  self.SetRotation(glm::quat_cast(glm::mat3(x, y, z)));
  glm::vec3 scale = self.localScale();
  // A span of 3 over a restLength of 2 gives a z scale of 1.5; the floor prevents division by
  // zero.
  self.SetLocalScale({scale.x, scale.y, length / std::max(restLength, 1e-4f)});
}

void AnimatorPose::Start() {
  Transform& self = transform();
  basePosition_ = self.localPosition();
  baseEuler_ = self.localEulerAngles();
}

void AnimatorPose::LateUpdate() {
  Animator* source = animator.get();
  if (!source) source = OwnAnimator();
  if (!source) return;
  // After 1 second of a 4 second duration this is 0.25; a duration of 0 or less goes straight to
  // 1.
  float v = parameter.empty() ? (duration > 0.0f ? source->playTime() / duration : 1.0f) : source->GetFloat(parameter);
  value = std::clamp(v, 0.0f, 1.0f);
  Transform& self = transform();
  // Offsets start from the stored pose, not the current one, so they do not add up over frames.
  self.SetLocalPosition(basePosition_ + shift * value);
  self.SetLocalEulerAngles(baseEuler_ + turn * value);
}

Animator* AnimatorPose::OwnAnimator() {
  const World& world = gameObject().world();
  if (ownAnimatorStamp_ != world.shapeStamp()) {
    ownAnimator_ = gameObject().GetComponent<Animator>().get();
    ownAnimatorStamp_ = world.shapeStamp();
  }
  return ownAnimator_;
}

// ---- registration ------------------------------------------------------------------------------

void RegisterStrut(reflect::Registry& r) {
  r.Component<Strut>("Strut")
      .Field("target", &Strut::target)
      .Field("restLength", &Strut::restLength)
      .Field("length", &Strut::length);
}

void RegisterAnimatorPose(reflect::Registry& r) {
  r.Component<AnimatorPose>("AnimatorPose")
      .Field("animator", &AnimatorPose::animator)
      .Field("parameter", &AnimatorPose::parameter)
      .Field("duration", &AnimatorPose::duration)
      .Field("shift", &AnimatorPose::shift)
      .Field("turn", &AnimatorPose::turn)
      .Field("value", &AnimatorPose::value);
}

}  // namespace engine
