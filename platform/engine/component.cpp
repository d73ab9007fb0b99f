/*
 * Implements the parts of a component that reach beyond its own flags: telling the world about
 * enabled changes, starting and stopping timed routines, and finding its type name. Starting is
 * handed to the world, while stopping edits the component's own list. A routine in the middle of a
 * step is only marked to stop, never removed here.
 */
#include "component.h"

#include <cxxabi.h>

#include <fmt/format.h>

#include "log.h"
#include "reflect.h"
#include "transform.h"
#include "world.h"

namespace engine {

bool IsAlive(const Component* component) { return component && !component->destroyed_; }

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) object_->world().OnEnabledChanged(*this);
}

void Component::StartCoroutine(std::string name, Routine routine) {
  object_->world().StartRoutine(*this, std::move(name), std::move(routine));
}

void Component::StopCoroutine(std::string_view name) {
  if (!routines_) return;
  // Iterates over a copy, because the erase below would invalidate iterators into the real list.
  auto routines = *routines_;
  for (auto& state : routines) {
    if (state->name != name) continue;
    if (state->running) {
      state->stopRequested = true;
    } else {
      std::erase(*routines_, state);
    }
  }
}

void Component::StopAllCoroutines() {
  if (!routines_) return;
  auto routines = std::move(*routines_);
  routines_->clear();
  for (auto& state : routines) {
    // A routine that stops its own component ends when its current step suspends.
    if (state->running) {
      state->stopRequested = true;
      routines_->push_back(state);
    }
  }
}

// An empty name counts routines of any name; those already asked to stop are left out.
std::size_t Component::RunningRoutines(std::string_view name) const {
  if (!routines_) return 0;
  std::size_t count = 0;
  for (auto& state : *routines_)
    if (!state->finished && !state->stopRequested && (name.empty() || state->name == name)) ++count;
  return count;
}

// For an unregistered type the view points into a per-thread buffer, which the next such call on
// that thread overwrites.
std::string_view Component::typeName() const {
  const reflect::Registry* registry = object_ ? object_->world().registryOrNull() : nullptr;
  if (const reflect::TypeInfo* info = registry ? registry->Of(*this) : nullptr) return info->name;
  static thread_local std::string demangled;
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  demangled = status == 0 && name ? name : typeid(*this).name();
  std::free(name);
  return demangled;
}

}  // namespace engine
