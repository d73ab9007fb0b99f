// Events of buttons, sliders and pointer entries: bindings set in the scene ({object,
// component type, operation, argument}) and listeners added by code.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ref.h"
#include "reflect_types.h"

namespace engine {

struct Binding {
  Ref<GameObject> object;
  std::string objectPath;  // as written in the scene, for messages
  std::string component;   // registered type name
  // That type, found in the scene reader's registry when the binding was read.
  const reflect::TypeInfo* type = nullptr;
  std::string operation;
  std::optional<std::string> argument;  // at most one, written as text ("2", "0.5", "true", "https://...")
};

class Event {
 public:
  std::vector<Binding> bindings;
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Runs every binding, then every listener; each one is its own error boundary.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

// An event that carries a float (a slider's new value): a binding without an argument to an
// operation that takes one receives the value.
class FloatEvent {
 public:
  std::vector<Binding> bindings;
  void AddListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(float value) const;

 private:
  std::vector<std::function<void(float)>> listeners_;
};

// Calls a binding's operation through the registry (an error boundary of its own).
void InvokeBinding(const Binding& binding, const std::optional<std::string>& dynamicArgument);

// Event fields read and write their bindings.
template <>
struct reflect::Describe<Event> {
  static const Type* Get() { return EventType(); }
};
template <>
struct reflect::Describe<FloatEvent> {
  static const Type* Get() { return FloatEventType(); }
};

}  // namespace engine
