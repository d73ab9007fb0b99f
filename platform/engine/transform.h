// Position, rotation and scale of a scene object, local to its parent. Every object has one.
// Euler angles are in degrees and applied z, then x, then y (yaw outermost).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "component.h"

namespace engine {

enum class Space { Self, World };

class Transform : public Component {
 public:
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p) { localPosition_ = p; }
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat q) { localRotation_ = glm::normalize(q); }
  // Each angle in (-180, 180].
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s) { localScale_ = s; }

  glm::vec3 position() const;
  void SetPosition(glm::vec3 world);
  glm::quat rotation() const;
  void SetRotation(glm::quat world);
  glm::vec3 eulerAngles() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  // Turns by degrees about an axis of this object's own frame (Space::Self) or of the world.
  void Rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
  void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
  void Translate(glm::vec3 delta, Space space = Space::Self);

  glm::mat4 localToWorld() const;

  Ref<GameObject> parent() const { return gameObject().parent(); }
  std::size_t childCount() const { return gameObject().childCount(); }
  Ref<GameObject> GetChild(long long index) const { return gameObject().GetChild(index); }
  // Switches this object on or off: what a scene binding "Transform.SetActive" does (a button
  // that shows a marker or a panel), since every object has a transform to bind to.
  void SetObjectActive(bool active) { gameObject().SetActive(active); }

  static glm::quat FromEuler(glm::vec3 degrees);
  static glm::vec3 ToEuler(glm::quat q);

 private:
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  glm::vec3 eulerHint_{0.0f};
  glm::quat eulerHintRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool eulerHintValid_ = false;
};

}  // namespace engine
