#include "transform.h"
#include "reflect.h"
#include "std_compat.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <cmath>
#include <cstdint>

namespace engine {
namespace {

float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped <= -180.0f) wrapped += 360.0f;
  if (wrapped > 180.0f) wrapped -= 360.0f;
  if (std::fabs(wrapped) < 1e-5f) wrapped = 0.0f;
  return wrapped;
}

glm::vec3 Wrap(glm::vec3 v) { return {WrapDegrees(v.x), WrapDegrees(v.y), WrapDegrees(v.z)}; }

// glm::angleAxis to the bit: Euler angles are set every frame (wheels, poses), mostly about one
// axis, and each trigonometric call is dear in WebAssembly. A zero angle's sine is that zero and
// its cosine 1 exactly, and one call gives both of the others.
glm::quat TurnAbout(float radians, glm::vec3 axis) {
  float half = radians * 0.5f;
  if (half == 0.0f) return glm::quat(1.0f, axis * half);
  float sine = 0, cosine = 0;
  sincosf(half, &sine, &cosine);
  return glm::quat(cosine, axis * sine);
}

// Equal to the bit: == calls -0 and 0 equal, which turn differently. (Component by component:
// memcmp is a call in WebAssembly.)
template <class V>
bool SameBits(const V& a, const V& b) {
  for (glm::length_t i = 0; i < V::length(); ++i)
    if (compat::bit_cast<std::uint32_t>(a[i]) != compat::bit_cast<std::uint32_t>(b[i])) return false;
  return true;
}

}  // namespace

glm::quat Transform::FromEuler(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  // z first, then x, then y
  return TurnAbout(r.y, glm::vec3(0, 1, 0)) * TurnAbout(r.x, glm::vec3(1, 0, 0)) * TurnAbout(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(glm::quat q) {
  float yaw = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), yaw, pitch, roll);
  return Wrap(glm::degrees(glm::vec3(pitch, yaw, roll)));
}

glm::vec3 Transform::localEulerAngles() const {
  // Angles set as Euler angles read back as they were set (an angle past 90 degrees about x
  // has a second decomposition that would surprise whoever set it).
  if (eulerHint_ && eulerHint_->rotation == localRotation_) return Wrap(eulerHint_->degrees);
  return ToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
  // Poses set every frame often stand still: the angles last set, to the bit, with the rotation
  // they gave still in place, give that rotation again.
  bool same = eulerHint_ && SameBits(eulerHint_->degrees, degrees) && SameBits(eulerHint_->rotation, localRotation_);
  if (!same) {
    localRotation_ = FromEuler(degrees);
    if (!eulerHint_) eulerHint_ = std::make_unique<EulerHint>();
    eulerHint_->degrees = degrees;
    eulerHint_->rotation = localRotation_;
  }
  Changed();
}

void Transform::MarkStale() {
  stale_ = true;
  ++poseVersion_;
  for (auto& child : gameObject().children()) child->transform().Changed();
}

void Transform::Refresh() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  // The raw parent, not a Ref: this runs on every stale read, and children die with their parent.
  if (const GameObject* parent = gameObject().parent_) {
    const Transform& up = parent->transform();
    localToWorld_ = up.localToWorld() * local;
    worldRotation_ = up.rotation() * localRotation_;
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  stale_ = false;
}

void Transform::SetPosition(glm::vec3 world) {
  if (auto parent = gameObject().parent())
    SetLocalPosition(glm::vec3(glm::inverse(parent->transform().localToWorld()) * glm::vec4(world, 1.0f)));
  else
    SetLocalPosition(world);
}

void Transform::SetRotation(glm::quat world) {
  if (auto parent = gameObject().parent())
    SetLocalRotation(glm::inverse(parent->transform().rotation()) * world);
  else
    SetLocalRotation(world);
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }

void Transform::Rotate(glm::vec3 axis, float degrees, Space space) {
  glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * rotation());
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
  glm::quat turn = FromEuler(eulerDegrees);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * rotation());
}

void Transform::Translate(glm::vec3 delta, Space space) {
  if (space == Space::Self)
    SetPosition(position() + rotation() * delta);
  else
    SetPosition(position() + delta);
}

// ---- registration ------------------------------------------------------------------------------

void RegisterTransform(reflect::Registry& r) {
  r.Component<Transform>("Transform")
      .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Method("SetActive", &Transform::SetObjectActive);
}

}  // namespace engine
