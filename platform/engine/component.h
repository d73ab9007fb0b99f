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

  enum Callback : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool destroyed() const { return destroyed_; }

 private:
  friend class GameObject;
  friend class World;
  friend bool IsAlive(const Component*);
  template <class T>
  friend constexpr FrameRuns FrameRunsOf();

  // The loop over a stretch of a per-frame list whose components are all of type T (as created:
  // the call is not virtual). Index-based: a callback may add components, which are appended
  // and not started yet.
  template <class T, unsigned Callback>
  static std::size_t RunFrame(std::vector<FrameEntry>& list, std::size_t i) {
    // Components and transforms sit in creation order, yet a list longer than the caches hold
    // waits on memory for each one unless it asks early; a shorter one is in cache already and
    // the asking would only cost.
    constexpr std::size_t kLongList = 32768;
    if (list.size() - i > kLongList) return RunStretch<T, Callback, true>(list, i);
    return RunStretch<T, Callback, false>(list, i);
  }
  template <class T, unsigned Callback, bool kFetchAhead>
  static std::size_t RunStretch(std::vector<FrameEntry>& list, std::size_t i) {
    // The components two strides ahead, and the transforms of those one stride ahead (their
    // components have arrived by then).
    constexpr std::size_t kAhead = 16;
    for (; i < list.size() && list[i].run == &RunFrame<T, Callback>; ++i) {
      if constexpr (kFetchAhead) {
        if (i + 2 * kAhead < list.size()) __builtin_prefetch(list[i + 2 * kAhead].component);
        if (i + kAhead < list.size()) PrefetchPose(list[i + kAhead].component->transform_);
      }
      Component* c = list[i].component;
      if (!c->live_) continue;
      try {
        T& typed = static_cast<T&>(*c);
        if constexpr (Callback == kUpdate)
          typed.T::Update();
        else if constexpr (Callback == kLateUpdate)
          typed.T::LateUpdate();
        else
          typed.T::FixedUpdate();
      } catch (...) {
        ReportFrameError(*c, Callback);
      }
    }
    return i;
  }
  // A transform's pose (rotation, stale flag, position, scale) comes first after its Component
  // base: the bytes a component moving its object touches.
  static void PrefetchPose(const Transform* transform) {
    if (!transform) return;
    const char* pose = reinterpret_cast<const char*>(transform) + sizeof(Component);
    __builtin_prefetch(pose);
    __builtin_prefetch(pose + 40);
  }
  // Inside a handler: writes the error line for the exception being handled.
  static void ReportFrameError(Component& component, unsigned callback) noexcept;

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

// Which per-frame callbacks a type overrides, known when it is added, and the loops that call them.
template <class T>
constexpr FrameRuns FrameRunsOf() {
  FrameRuns runs;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
    runs.update = &Component::RunFrame<T, Component::kUpdate>;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    runs.lateUpdate = &Component::RunFrame<T, Component::kLateUpdate>;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    runs.fixedUpdate = &Component::RunFrame<T, Component::kFixedUpdate>;
  return runs;
}

}  // namespace engine
