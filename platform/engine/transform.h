// Position, rotation and scale of a scene object, local to its parent. Every object has one.
// Euler angles are in degrees and applied z, then x, then y (yaw outermost).
// The world pose is cached: a local change marks this transform and everything under it stale,
// and the next read rebuilds it from the parent's, so reading a world position is a load.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>

#include "component.h"

namespace engine {

enum class Space { Self, World };

class Transform : public Component {
 public:
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    Changed();
  }
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    Changed();
  }
  // Each angle in (-180, 180].
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    Changed();
  }

  glm::vec3 position() const { return glm::vec3(localToWorld()[3]); }
  void SetPosition(glm::vec3 world);
  glm::quat rotation() const {
    if (stale_) Refresh();
    return worldRotation_;
  }
  void SetRotation(glm::quat world);
  glm::vec3 eulerAngles() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  // Turns by degrees about an axis of this object's own frame (Space::Self) or of the world.
  void Rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
  // The same turn about an axis of this object's own frame that is already of unit length
  // (a prop's x, y or z): the per-frame path of spinning things.
  void RotateAboutUnitAxis(glm::vec3 unitAxis, float degrees) {
    SetLocalRotation(localRotation_ * glm::angleAxis(glm::radians(degrees), unitAxis));
  }
  void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
  void Translate(glm::vec3 delta, Space space = Space::Self);

  const glm::mat4& localToWorld() const {
    if (stale_) Refresh();
    return localToWorld_;
  }
  // Grows each time the world pose goes stale: a reader that keeps the count it last saw (the
  // physics sync) knows whether anything moved this object since.
  unsigned long long poseVersion() const { return poseVersion_; }

  Ref<GameObject> parent() const { return gameObject().parent(); }
  std::size_t childCount() const { return gameObject().childCount(); }
  Ref<GameObject> GetChild(long long index) const { return gameObject().GetChild(index); }
  // Switches this object on or off: what a scene binding "Transform.SetActive" does (a button
  // that shows a marker or a panel), since every object has a transform to bind to.
  void SetObjectActive(bool active) { gameObject().SetActive(active); }

  static glm::quat FromEuler(glm::vec3 degrees);
  static glm::vec3 ToEuler(glm::quat q);

 private:
  friend class GameObject;  // a new parent moves the world pose
  friend struct FrameLoop;  // fetches the pose ahead of the callbacks
  void Changed() {
    if (!stale_) MarkStale();
  }
  void MarkStale();
  void Refresh() const;

  // Hot fields first, so a frame's turn of a prop touches as few cache lines as possible: the
  // rotation beside the flag a change reads.
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // A clean transform has clean ancestors, so marking stops at the first stale one.
  mutable bool stale_ = true;
  glm::vec3 localPosition_{0.0f};
  glm::vec3 localScale_{1.0f};
  unsigned long long poseVersion_ = 0;
  // The angles last set as Euler angles and the rotation they gave; made when first set.
  struct EulerHint {
    glm::vec3 degrees;
    glm::quat rotation;
  };
  std::unique_ptr<EulerHint> eulerHint_;
  mutable glm::mat4 localToWorld_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

namespace reflect {
class Registry;
}
// Registers the component type, its fields and operations under the names scenes use.
void RegisterTransform(reflect::Registry& registry);

}  // namespace engine
