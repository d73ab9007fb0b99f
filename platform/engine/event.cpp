// Events of widgets: scene bindings are called through the registry, then code listeners; every
// call is its own error boundary, so one broken binding does not stop the others.
#include "event.h"

#include <fmt/format.h>

#include "errors.h"
#include "game_object.h"
#include "reflect.h"
#include "world.h"

namespace engine {

namespace {

void Call(const Binding& binding, const std::optional<std::string>& dynamicArgument, bool carriesValue) {
  const reflect::TypeInfo* info = binding.type;
  GameObject* object = binding.object.get();
  Ref<Component> target = (object && info) ? reflect::FindComponent(*object, *info) : Ref<Component>();
  World::Current().Guard(target.get(), binding.component + "." + binding.operation, [&] {
    if (!info) throw std::runtime_error(fmt::format("unknown component type '{}'", binding.component));
    const reflect::Method* method = reflect::BindingTarget(*info, binding, carriesValue);
    if (!method) throw std::runtime_error(fmt::format("{} has no operation '{}'", info->name, binding.operation));
    if (!method->isStatic) {
      if (!object) throw NullReferenceError(fmt::format("the bound object '{}' does not exist", binding.objectPath));
      if (!target)
        throw NullReferenceError(
            fmt::format("the bound object '{}' has no {} component", binding.objectPath, info->name));
    }
    std::vector<std::string> args;
    if (binding.argument)
      args.push_back(*binding.argument);
    else if (method->parameters.size() == 1 && dynamicArgument)
      args.push_back(*dynamicArgument);
    reflect::InvokeMethod(*info, target.get(), binding.operation, args);
  });
}

}  // namespace

void InvokeBinding(const Binding& binding, const std::optional<std::string>& dynamicArgument) {
  Call(binding, dynamicArgument, dynamicArgument.has_value());
}

// Copies first: a binding or listener may change the event it was called from.
void Event::Invoke() const {
  auto bindingsNow = bindings;
  auto listenersNow = listeners_;
  for (const Binding& binding : bindingsNow) Call(binding, std::nullopt, false);
  for (auto& listener : listenersNow) World::Current().Guard(nullptr, "Event listener", listener);
}

void FloatEvent::Invoke(float value) const {
  auto bindingsNow = bindings;
  auto listenersNow = listeners_;
  const std::string text = fmt::format("{}", value);
  for (const Binding& binding : bindingsNow) Call(binding, text, true);
  for (auto& listener : listenersNow) World::Current().Guard(nullptr, "FloatEvent listener", [&] { listener(value); });
}

}  // namespace engine
