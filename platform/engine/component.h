// The base of every component: the lifecycle callbacks the world calls, the enabled switch,
// and the timed routines that run on the component.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game_object.h"
#include "ref.h"
#include "routine.h"

namespace engine {

class Collider;
class Transform;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const { return *transform_; }
  const std::string& name() const { return object_->name(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

  template <class T>
  Ref<T> GetComponent() const {
    return object_->GetComponent<T>();
  }

  // Starts a timed routine under a name; its first step runs at once, inside this call.
  // On an inactive object nothing starts and an error line is written.
  void StartCoroutine(std::string name, Routine routine);
  // Stops every routine of that name running on this component.
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();
  std::size_t RunningRoutines(std::string_view name = {}) const;

  // The name this component's type is registered under in its world's registry (its C++ name
  // when unregistered).
  std::string_view typeName() const;

  // Lifecycle, called by the world; each call is an error boundary.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Which per-frame callbacks a type overrides, known when it is added: the frame loop calls
  // only those, so an object without an Update costs nothing per frame.
  enum Callback : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool destroyed() const { return destroyed_; }

 private:
  friend class GameObject;
  friend class World;
  friend bool IsAlive(const Component*);

  GameObject* object_ = nullptr;
  // The object's transform, kept beside the object pointer: a per-frame callback that moves its
  // object reaches the transform without loading the object.
  Transform* transform_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  bool live_ = false;  // started, enabled, not destroyed, object active: gets per-frame calls
  unsigned callbacks_ = 0;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

template <class T>
constexpr unsigned CallbacksOf() {
  unsigned mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= Component::kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= Component::kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= Component::kFixedUpdate;
  return mask;
}

}  // namespace engine
