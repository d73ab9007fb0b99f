// Reflection: the types of values fields hold and how a registered component type
// is described (its fields and operations). What each value type accepts, how it reads back and
// prints, and how to look inside lists and records. Builders are in reflect.h; following paths
// to slots in reflect_slots.h.
#pragma once

#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "component.h"
#include "flag.h"
#include "ref.h"

namespace engine::reflect {

using Json = nlohmann::json;

// A value that does not fit the field it is meant for; the message says why and, for a part of
// a list or record, where inside the value (a JSON pointer such as "/3/eventID").
class ValueError : public std::runtime_error {
 public:
  explicit ValueError(const std::string& problem, std::string pointer = {});
  const std::string& problem() const { return problem_; }
  const std::string& pointer() const { return pointer_; }
  // The same problem seen one level further out: `segment` is a list index or a field name.
  ValueError Within(std::string_view segment) const;

 private:
  std::string problem_;
  std::string pointer_;
};

class TypeInfo;
class Registry;

// Finds the objects that reference fields and bindings name by path while a scene loads, and
// the component types they name in the registry the reader was given.
class Resolver {
 public:
  explicit Resolver(const Registry& registry) : registry_(registry) {}
  virtual ~Resolver() = default;
  const Registry& registry() const { return registry_; }
  // The object at a path of names ("Canvas/Menu/Play"); empty when nothing matches.
  virtual Ref<GameObject> ResolveObject(std::string_view path) const = 0;
  // True while a scene file is checked, before any object exists: values are validated, and
  // references are checked with Check() but left unset.
  virtual bool checking() const { return false; }
  // What is wrong with a reference to `path` (expected to carry a component of `component` when
  // that is given), or an empty string when it is fine.
  virtual std::string Check(std::string_view path, const TypeInfo* component) const;

 private:
  const Registry& registry_;
};

enum class Kind {
  Int,
  Float,
  Double,
  Bool,
  String,
  Enum,
  Vec2,
  Vec3,
  Vec4,
  Object,
  ComponentRef,
  Clip,
  List,
  Record,
  Event
};

struct Field;

// Describes one value type: how to set it from JSON, read it back, print it, and look inside.
class Type {
 public:
  Type(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
  virtual ~Type() = default;
  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  void Rename(std::string name) { name_ = std::move(name); }  // records and enums, at registration

  virtual void Set(void* slot, const Json& value, const Resolver* resolver) const = 0;
  virtual Json Get(const void* slot) const = 0;
  // A fresh value of this type, to check a value against before the real slot exists.
  virtual std::shared_ptr<void> NewValue() const = 0;
  // The printed form of the scenario language: numbers with three decimals, vectors with blanks,
  // references by their object's name or "none".
  virtual std::string Print(const void* slot) const;

  // Lists.
  virtual std::size_t Size(const void* /*slot*/) const { return 0; }
  virtual void* Element(void* /*slot*/, std::size_t /*index*/) const { return nullptr; }
  virtual const Type* ElementType() const { return nullptr; }
  // Records.
  virtual const Field* FindField(std::string_view /*name*/) const { return nullptr; }
  virtual const std::vector<Field>* Fields() const { return nullptr; }
  // References: the object referred to, or nullptr.
  virtual GameObject* Referent(const void* /*slot*/) const { return nullptr; }

 private:
  Kind kind_;
  std::string name_;
};

struct Field {
  std::string name;
  const Type* type = nullptr;
  std::function<void*(void* owner)> locate;  // owner is the component (or record); ignored when static
  bool isStatic = false;
  // Fields behind accessors (a transform's Euler angles) have no address: `read` copies the
  // current value into a value of the field's type, `write` hands one back. `locate` is empty then.
  std::function<void(void* owner, void* value)> read = nullptr;
  std::function<void(void* owner, const void* value)> write = nullptr;
};

struct Method {
  std::string name;
  std::vector<Kind> parameters;
  // Arguments as text: "2", "0.5", "true", "some text"; a bad one raises ValueError.
  std::function<void(engine::Component* self, std::span<const std::string> args)> invoke;
  bool isStatic = false;
};

// A registered component type.
class TypeInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::function<Ref<engine::Component>(GameObject&)> add;  // nullptr for abstract types
  std::function<bool(const engine::Component&)> is;        // this type or derived from it
  std::vector<Field> fields;
  std::vector<Method> methods;
  const TypeInfo* base = nullptr;

  // This type, or one that declares it (directly or further up) as its base.
  bool IsA(const TypeInfo& other) const;
  // Own fields first, then the base type's.
  const Field* FindField(std::string_view fieldName) const;
  // By name and argument count.
  const Method* FindMethod(std::string_view methodName, std::size_t argc) const;
  bool HasMethod(std::string_view methodName) const;
};

// ---- describing C++ types --------------------------------------------------------------------

class RecordTypeBase;
template <class R>
class RecordType;

// Describe<T>::Get() returns the Type of T. Any other struct is a record (see RecordType).
template <class T, class = void>
struct Describe {
  static_assert(std::is_class_v<T> && !std::is_base_of_v<engine::Component, T>,
                "fields are numbers, booleans, strings, enums, vectors, references, lists or records");
  static const Type* Get();
};

template <class T>
const Type* TypeOf() {
  return Describe<std::remove_cv_t<T>>::Get();
}

const Type* IntType();
const Type* FloatType();
const Type* DoubleType();
const Type* BoolType();
const Type* StringType();
const Type* Vec2Type();
const Type* Vec3Type();
const Type* Vec4Type();
const Type* ObjectRefType();
const Type* ClipType();
const Type* EventType();
const Type* FloatEventType();
// A reference to a component of the registered type `typeName` (resolved on the object at the path).
const Type* ComponentRefType(std::type_index type, std::function<Ref<engine::Component>(GameObject&)> find,
                             std::function<engine::Component*(const void*)> read,
                             std::function<void(void*, const Ref<engine::Component>&)> write,
                             std::function<std::shared_ptr<void>()> make);

template <>
struct Describe<int> {
  static const Type* Get() { return IntType(); }
};
template <>
struct Describe<float> {
  static const Type* Get() { return FloatType(); }
};
template <>
struct Describe<double> {
  static const Type* Get() { return DoubleType(); }
};
template <>
struct Describe<bool> {
  static const Type* Get() { return BoolType(); }
};
template <>
struct Describe<std::string> {
  static const Type* Get() { return StringType(); }
};
template <>
struct Describe<glm::vec2> {
  static const Type* Get() { return Vec2Type(); }
};
template <>
struct Describe<glm::vec3> {
  static const Type* Get() { return Vec3Type(); }
};
template <>
struct Describe<glm::vec4> {
  static const Type* Get() { return Vec4Type(); }
};
template <>
struct Describe<Ref<GameObject>> {
  static const Type* Get() { return ObjectRefType(); }
};

template <class C>
struct Describe<Ref<C>, std::enable_if_t<std::is_base_of_v<engine::Component, C>>> {
  static const Type* Get() {
    static const Type* type = ComponentRefType(
        typeid(C), [](GameObject& o) { return Ref<engine::Component>(o.GetComponent<C>()); },
        [](const void* slot) -> engine::Component* { return static_cast<const Ref<C>*>(slot)->get(); },
        [](void* slot, const Ref<engine::Component>& c) { *static_cast<Ref<C>*>(slot) = RefCast<C>(c); },
        [] { return std::shared_ptr<void>(std::make_shared<Ref<C>>()); });
    return type;
  }
};

// Lists: std::vector of any described type.
template <class T>
class ListType final : public Type {
 public:
  ListType() : Type(Kind::List, "list<" + TypeOf<T>()->name() + ">") {}
  void Set(void* slot, const Json& value, const Resolver* resolver) const override {
    if (!value.is_array()) throw ValueError("expected a list, got " + std::string(value.type_name()));
    std::vector<T> items(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      try {
        TypeOf<T>()->Set(&items[i], value[i], resolver);
      } catch (const ValueError& e) {
        throw e.Within(std::to_string(i));
      }
    }
    *static_cast<std::vector<T>*>(slot) = std::move(items);
  }
  std::shared_ptr<void> NewValue() const override { return std::make_shared<std::vector<T>>(); }
  Json Get(const void* slot) const override {
    Json out = Json::array();
    for (auto& item : *static_cast<const std::vector<T>*>(slot)) out.push_back(TypeOf<T>()->Get(&item));
    return out;
  }
  std::size_t Size(const void* slot) const override { return static_cast<const std::vector<T>*>(slot)->size(); }
  void* Element(void* slot, std::size_t index) const override {
    auto& items = *static_cast<std::vector<T>*>(slot);
    return index < items.size() ? static_cast<void*>(&items[index]) : nullptr;
  }
  const Type* ElementType() const override { return TypeOf<T>(); }
};

template <class T>
struct Describe<std::vector<T>> {
  static const Type* Get() {
    static ListType<T> type;
    return &type;
  }
};

// Enumerations: registered with their member names; set from a name or a number.
class EnumTypeBase : public Type {
 public:
  explicit EnumTypeBase(std::string name) : Type(Kind::Enum, std::move(name)) {}
  std::vector<std::pair<std::string, long long>> members;
  // An open enumeration keeps any whole number in [low, high], named or not (a list may name
  // an ad network this build does not have); a closed one only its members.
  bool open = false;
  long long low = 0;
  long long high = 0;
  long long Parse(const Json& value) const;
  std::string NameOf(long long value) const;
  // A member reads as its name; an unnamed value of an open enumeration as its number.
  Json Read(long long value) const;
};

template <class E>
class EnumType final : public EnumTypeBase {
 public:
  EnumType() : EnumTypeBase("enum") {}
  void Set(void* slot, const Json& value, const Resolver*) const override {
    *static_cast<E*>(slot) = static_cast<E>(Parse(value));
  }
  Json Get(const void* slot) const override { return Read(static_cast<long long>(*static_cast<const E*>(slot))); }
  std::shared_ptr<void> NewValue() const override { return std::make_shared<E>(); }
  static EnumType& Instance() {
    static EnumType type;
    return type;
  }
};

template <class E>
struct Describe<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const Type* Get() { return &EnumType<E>::Instance(); }
};

// Values the registry shows but never sets (an SDK handle, a clock time). A type opts in by
// saying only how its value reads:
//
//   template <> struct ReadOnly<TimeSpan> {
//     static constexpr const char* name = "TimeSpan";
//     static Json Read(const TimeSpan& span) { return ...; }  // a string, or null for none
//   };
//
// Such a value prints like a string ("none" for null) and refuses to be set.
template <class T, class = void>
struct ReadOnly;

template <class T>
concept ReadOnlyValue = requires(const T& value) {
  { ReadOnly<T>::name } -> std::convertible_to<const char*>;
  { ReadOnly<T>::Read(value) } -> std::convertible_to<Json>;
};

template <class T>
class ReadOnlyType final : public Type {
 public:
  ReadOnlyType() : Type(Kind::String, ReadOnly<T>::name) {}
  void Set(void*, const Json&, const Resolver*) const override { throw ValueError(name() + " values cannot be set"); }
  Json Get(const void* slot) const override { return ReadOnly<T>::Read(*static_cast<const T*>(slot)); }
  std::shared_ptr<void> NewValue() const override { return std::make_shared<T>(); }
};

template <ReadOnlyValue T>
struct Describe<T> {
  static const Type* Get() {
    static ReadOnlyType<T> type;
    return &type;
  }
};

// One entry of a list of switches, laid out as its one bool (a std::vector<bool> packs its
// elements, so a path could not reach one).
template <>
struct Describe<Flag> {
  static const Type* Get() { return BoolType(); }
};

// Records: plain structs nested in components (`_LoadingAdStuff`, the ad unit records).
class RecordTypeBase : public Type {
 public:
  explicit RecordTypeBase(std::string name) : Type(Kind::Record, std::move(name)) {}
  std::vector<Field> fields;
  void Set(void* slot, const Json& value, const Resolver* resolver) const override;
  Json Get(const void* slot) const override;
  const Field* FindField(std::string_view name) const override;
  const std::vector<Field>* Fields() const override { return &fields; }
};

template <class R>
class RecordType final : public RecordTypeBase {
 public:
  RecordType() : RecordTypeBase("record") {}
  std::shared_ptr<void> NewValue() const override { return std::make_shared<R>(); }
  static RecordType& Instance() {
    static RecordType type;
    return type;
  }
};

template <class T, class E>
const Type* Describe<T, E>::Get() {
  return &RecordType<T>::Instance();
}

}  // namespace engine::reflect
