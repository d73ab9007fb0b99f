// Reflection: every component type registers its fields and operations under the game's own
// names, in one short function beside the component. The scene loader, the scenario runner and
// the front ends read and write fields and call operations through this registry only.
//
//   void RegisterMainmanu(reflect::Registry& r) {
//     r.Component<Mainmanu>("Mainmanu")
//         .Field("loading_pnl", &Mainmanu::loading_pnl)
//         .StaticField("levelno", &Mainmanu::levelno)
//         .Method("LevelFnction", &Mainmanu::LevelFnction);
//   }
//
// This header is the builder API; it brings in the types (reflect_types.h) and the paths and
// calls (reflect_slots.h). Every Register function takes the registry it fills, and every reader
// the registry it looks names up in.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "reflect_slots.h"
#include "reflect_types.h"

namespace engine::reflect {

class Registry;

// ---- builders ----------------------------------------------------------------------------------

// Registering a type again (every test fixture does) replaces its entries in place, so nothing
// doubles and pointers to fields and operations stay valid.
void PutField(std::vector<Field>& fields, Field field);
void PutMethod(std::vector<Method>& methods, Method method);

template <class C>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordTypeBase& type) : type_(type) {}
  template <class T>
  RecordBuilder& Field(std::string name, T C::*member) {
    PutField(type_.fields, {std::move(name), TypeOf<T>(),
                            [member](void* owner) -> void* { return &(static_cast<C*>(owner)->*member); }});
    return *this;
  }

 private:
  RecordTypeBase& type_;
};

template <class C>
class ComponentBuilder {
 public:
  ComponentBuilder(Registry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

  template <class T>
  ComponentBuilder& Field(std::string name, T C::*member) {
    PutField(info_.fields, {std::move(name), TypeOf<T>(), [member](void* owner) -> void* {
                              return &(static_cast<C*>(static_cast<engine::Component*>(owner))->*member);
                            }});
    return *this;
  }
  // A field reached through accessors (private state, or a value kept elsewhere).
  template <class T>
  ComponentBuilder& FieldAt(std::string name, std::function<T*(C&)> locate) {
    PutField(info_.fields, {std::move(name), TypeOf<T>(), [locate](void* owner) -> void* {
                              return locate(*static_cast<C*>(static_cast<engine::Component*>(owner)));
                            }});
    return *this;
  }
  // A value behind a getter and a setter, with no storage of its own to point at
  // (`.Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)`).
  template <class G, class S>
  ComponentBuilder& Property(std::string name, G getter, S setter) {
    using T = std::decay_t<std::invoke_result_t<G, const C&>>;
    engine::reflect::Field field{std::move(name), TypeOf<T>(), nullptr};
    field.read = [getter](void* owner, void* value) {
      *static_cast<T*>(value) = std::invoke(getter, *static_cast<const C*>(static_cast<engine::Component*>(owner)));
    };
    field.write = [setter](void* owner, const void* value) {
      std::invoke(setter, *static_cast<C*>(static_cast<engine::Component*>(owner)), *static_cast<const T*>(value));
    };
    PutField(info_.fields, std::move(field));
    return *this;
  }
  template <class T>
  ComponentBuilder& StaticField(std::string name, T* variable) {
    PutField(info_.fields, {std::move(name), TypeOf<T>(), [variable](void*) -> void* { return variable; }, true});
    return *this;
  }

  template <class R, class... A>
  ComponentBuilder& Method(std::string name, R (C::*method)(A...)) {
    PutMethod(info_.methods, {std::move(name),
                              {KindOfArgument<A>()...},
                              [method](engine::Component* self, std::span<const std::string> args) {
                                Call(static_cast<C*>(self), method, args, std::index_sequence_for<A...>{});
                              }});
    return *this;
  }
  template <class R, class... A>
  ComponentBuilder& StaticMethod(std::string name, R (*function)(A...)) {
    PutMethod(info_.methods, {std::move(name),
                              {KindOfArgument<A>()...},
                              [function](engine::Component*, std::span<const std::string> args) {
                                CallStatic(function, args, std::index_sequence_for<A...>{});
                              },
                              true});
    return *this;
  }
  // Declares the registered base type whose fields and operations this type also has.
  template <class B>
  ComponentBuilder& Base();

 private:
  template <class R, class... A, std::size_t... I>
  static void Call(C* self, R (C::*method)(A...), [[maybe_unused]] std::span<const std::string> args,
                   std::index_sequence<I...>) {
    (self->*method)(ConvertArgument<A>(args[I])...);
  }
  template <class R, class... A, std::size_t... I>
  static void CallStatic(R (*function)(A...), [[maybe_unused]] std::span<const std::string> args,
                         std::index_sequence<I...>) {
    function(ConvertArgument<A>(args[I])...);
  }
  Registry& registry_;
  TypeInfo& info_;
};

// The component types a program knows. Each program (main, a test, a bench, a fuzzer) makes
// its own, fills it and hands it on: to the world (World::SetRegistry), the scene reader and the
// scenario reader. There is no registry of the process: library code uses the one it is given.
class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  template <class C>
  ComponentBuilder<C> Component(std::string name) {
    TypeInfo& info = Add(std::move(name), typeid(C));
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
      info.add = [](GameObject& o) { return Ref<engine::Component>(o.AddComponent<C>()); };
    info.is = [](const engine::Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    return ComponentBuilder<C>(*this, info);
  }
  template <class R>
  RecordBuilder<R> Record(std::string name) {
    auto& type = RecordType<R>::Instance();
    type.Rename(std::move(name));
    return RecordBuilder<R>(type);
  }
  template <class E>
  void Enum(std::string name, std::vector<std::pair<std::string, long long>> members) {
    auto& type = EnumType<E>::Instance();
    type.Rename(std::move(name));
    type.members = std::move(members);
  }
  // An enumeration that keeps any value of its underlying type; only `members` have names.
  template <class E>
  void OpenEnum(std::string name, std::vector<std::pair<std::string, long long>> members) {
    Enum<E>(std::move(name), std::move(members));
    auto& type = EnumType<E>::Instance();
    type.open = true;
    type.low = std::numeric_limits<std::underlying_type_t<E>>::min();
    type.high = std::numeric_limits<std::underlying_type_t<E>>::max();
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The most derived registered type of a component.
  const TypeInfo* Of(const engine::Component& component) const;
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

 private:
  TypeInfo& Add(std::string name, std::type_index type);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

template <class C>
template <class B>
ComponentBuilder<C>& ComponentBuilder<C>::Base() {
  info_.base = registry_.Find(typeid(B));  // registered before, in the same registry
  return *this;
}

// Registers the engine's own components (Transform, widgets, audio, physics...) with `registry`.
// Registering again replaces the entries in place.
void RegisterEngineComponents(Registry& registry);

}  // namespace engine::reflect
