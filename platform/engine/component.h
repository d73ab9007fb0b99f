// The base of every component: the lifecycle callbacks the world calls, the enabled switch,
// and the timed routines that run on the component.
#pragma once

#include <memory>
#include <string>
#include <string_view>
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

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool destroyed() const { return destroyed_; }

 private:
  friend class GameObject;
  friend class World;
  friend bool IsAlive(const Component*);
  friend struct FrameLoop;

  // The object's transform first, beside the flags: a per-frame callback that moves its object
  // reaches the transform without loading the object.
  Transform* transform_ = nullptr;
  GameObject* object_ = nullptr;
  // Bits: a frame streams through thousands of components, and every byte of them is memory
  // it waits for.
  bool enabled_ : 1 = true;
  bool awoken_ : 1 = false;
  bool enabledCalled_ : 1 = false;  // OnEnable ran and OnDisable has not yet
  bool started_ : 1 = false;
  bool startQueued_ : 1 = false;
  bool destroyRequested_ : 1 = false;
  bool destroyed_ : 1 = false;
  bool live_ : 1 = false;  // started, enabled, not destroyed, object active: gets per-frame calls
  // Made with the first routine: most components never run one.
  using RoutineList = std::vector<std::shared_ptr<RoutineState>>;
  std::unique_ptr<RoutineList> routines_;
  void ForgetRoutine(const std::shared_ptr<RoutineState>& state) {
    if (routines_) std::erase(*routines_, state);
  }
};

}  // namespace engine

// The per-frame loops each component type gets when it is added.
#include "frame_loop.h"
