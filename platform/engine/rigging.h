// Parts of a machine that follow other parts, so that a scene can build moving machines from
// primitives without code of its own: a strut spanning two pins (a hydraulic cylinder, a cable)
// and a pose that follows an animator (a tipping bed, lifting arms, a hook on its winch).
// Both act in LateUpdate, after the controllers have moved the joints in the frame's physics
// steps and updates, so headless runs pose the parts exactly as the window shows them.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "component.h"
#include "effects.h"
#include "transform.h"

namespace engine {

// Points the object's local z axis from itself at `target` and stretches its local z scale to
// the distance between them over `restLength`: children drawn from z = 0 to z = restLength
// span the two pins at every pose. The object's roll keeps its parent's up as its up. The
// strut's parents are not scaled (the length is in world metres).
class Strut : public Component {
 public:
  Ref<Transform> target;
  float restLength = 1.0f;
  float length = 0.0f;  // written here: metres between the pins at the last pose
  void Start() override { Reach(); }
  void LateUpdate() override { Reach(); }
  void Reach();  // poses now
};

// Poses its object between the pose the scene gives it (at value 0) and that pose moved by
// `shift` and turned by `turn` degrees (at value 1), by an animator's float `parameter`, or,
// with no parameter, by the time the animator has played over `duration` seconds (0 to 1).
class AnimatorPose : public Component {
 public:
  Ref<Animator> animator;  // when empty, the animator on this object
  std::string parameter;
  float duration = 1.0f;
  glm::vec3 shift{0.0f};
  glm::vec3 turn{0.0f};
  float value = 0.0f;     // written here: the last value, clamped to 0..1
  void Start() override;  // takes the scene's pose as the pose at 0
  void LateUpdate() override;

 private:
  glm::vec3 basePosition_{0.0f};
  glm::vec3 baseEuler_{0.0f};
  // The animator on this object, looked up again only when the world's shape has changed (the
  // look-up runs every frame otherwise).
  Animator* OwnAnimator();
  Animator* ownAnimator_ = nullptr;
  std::uint64_t ownAnimatorStamp_ = 0;
};

namespace reflect {
class Registry;
}
// Each registers its component types, fields and operations under the names scenes use.
void RegisterStrut(reflect::Registry& registry);
void RegisterAnimatorPose(reflect::Registry& registry);

}  // namespace engine
