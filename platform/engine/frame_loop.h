// The loops the world runs each frame over its per-frame lists, one per component type and
// callback. Inside the engine only: component.h includes it so that adding a component of a
// type makes that type's loops; game code never names anything here.
//
// Speed-sensitive: every object with an Update passes through RunStretch each frame. Measure a
// change with bench/rotation_bench, against the build without it, in one run.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "component.h"
#include "game_object.h"
#include "transform.h"

namespace engine {

struct FrameLoop {
  enum Callback : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

  // The loop over a stretch of a per-frame list whose components are all of type T (as created:
  // the call is not virtual). Index-based: a callback may add components, which are appended
  // and not started yet.
  template <class T, unsigned Callback>
  static std::size_t Run(std::vector<FrameEntry>& list, std::size_t i) {
    // Components and transforms sit in creation order, yet a list longer than the caches hold
    // waits on memory for each one unless it asks early; a shorter one is in cache already and
    // the asking would only cost. No scene of the game comes near this length.
    constexpr std::size_t kLongList = 32768;
    if (list.size() - i > kLongList) return RunStretch<T, Callback, true>(list, i);
    return RunStretch<T, Callback, false>(list, i);
  }

  template <class T, unsigned Callback, bool kFetchAhead>
  static std::size_t RunStretch(std::vector<FrameEntry>& list, std::size_t i) {
    // The components two strides ahead, and the transforms of those one stride ahead (their
    // components have arrived by then).
    constexpr std::size_t kAhead = 16;
    for (; i < list.size() && list[i].run == &Run<T, Callback>; ++i) {
      if constexpr (kFetchAhead) {
        if (i + 2 * kAhead < list.size()) __builtin_prefetch(list[i + 2 * kAhead].component);
        if (i + kAhead < list.size()) FetchPose(list[i + kAhead].component->transform_);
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
        ReportError(*c, Callback);
      }
    }
    return i;
  }

  // The bytes a component moving its object touches: its transform's pose, from the rotation
  // to the scale. A template so that its body is made where Transform is complete.
  template <class Pose>
  static void FetchPose(const Pose* transform) {
    if (!transform) return;
    __builtin_prefetch(&transform->localRotation_);
    __builtin_prefetch(&transform->localScale_.z);
  }

  // Inside a handler: writes the error line for the exception being handled.
  static void ReportError(Component& component, unsigned callback) noexcept;
};

// Which per-frame callbacks a type overrides, known when it is added, and the loops that call them.
template <class T>
constexpr FrameRuns FrameRunsOf() {
  FrameRuns runs;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
    runs.update = &FrameLoop::Run<T, FrameLoop::kUpdate>;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    runs.lateUpdate = &FrameLoop::Run<T, FrameLoop::kLateUpdate>;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    runs.fixedUpdate = &FrameLoop::Run<T, FrameLoop::kFixedUpdate>;
  return runs;
}

}  // namespace engine
