// The value types fields are described with: how each kind of value is read from a scene's
// JSON, written back, and printed for the scenario language; enums, records, references and
// the bindings of events.
#include "reflect_types.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "audio.h"
#include "event.h"
#include "game_object.h"
#include "json_lines.h"
#include "reflect.h"
#include "std_compat.h"

namespace engine::reflect {

namespace {

// Numbers keep three decimals in print, and a tiny negative value does not print as "-0.000".
std::string PrintNumber(double value) {
  std::string text = fmt::format("{:.3f}", value);
  // The finished text is compared, not the number, so this catches -0.0 as well as values that
  // round to zero: -0.0004 prints as "0.000", while -0.0006 still prints as "-0.001".
  if (text == "-0.000") text = "0.000";
  return text;
}

// A float as JSON with its shortest decimal form (0.1f reads back as 0.1, not 0.10000000149).
Json FloatJson(float value) {
  // For a float, fmt writes the shortest digits that identify that float. Parsing those digits as
  // a double gives the number JSON should store; widening the float directly would bring its
  // binary rounding error into the written text.
  std::string text = fmt::format("{}", value);
  double shortest = 0;
  compat::from_chars(text.data(), text.data() + text.size(), shortest);
  return shortest;
}

std::string Got(const Json& value) { return std::string("got ") + value.type_name(); }

// Accepts whichever way the JSON library stored the number and returns it within the inclusive
// range from low to high. A fraction-free float counts as an integer, so 2.0 reads as 2 and 2.5 is
// refused.
long long ReadInteger(const Json& value, long long low, long long high) {
  long long result = 0;
  if (value.is_number_unsigned()) {
    auto u = value.get<unsigned long long>();
    // Compared as unsigned before the cast: 9223372036854775808 is one more than a long long can
    // hold, and would otherwise turn negative and be reported as a different number.
    if (u > static_cast<unsigned long long>(high)) throw ValueError(fmt::format("{} is out of range", u));
    result = static_cast<long long>(u);
  } else if (value.is_number_integer()) {
    result = value.get<long long>();
  } else if (value.is_number_float()) {
    double d = value.get<double>();
    // The floor comparison lets 3.0 through and stops 3.5. NaN and infinity are caught by isfinite
    // first, as infinity equals its own floor.
    if (!std::isfinite(d) || d != std::floor(d)) throw ValueError(fmt::format("expected an integer, got {}", d));
    if (d < static_cast<double>(low) || d > static_cast<double>(high))
      throw ValueError(fmt::format("{} is out of range", d));
    result = static_cast<long long>(d);
  } else {
    throw ValueError("expected an integer, " + Got(value));
  }
  // The unsigned branch has not compared against low, and the signed branch has compared against
  // neither bound, so the shared check here completes both.
  if (result < low || result > high) throw ValueError(fmt::format("{} is out of range", result));
  return result;
}

// The limit applies to the magnitude, so it covers both signs. Float callers pass the largest
// float, which keeps their later narrowing cast in range: 1e39 is refused for a float field but
// accepted for a double. Integers are accepted too.
double ReadNumber(const Json& value, double limit) {
  if (!value.is_number()) throw ValueError("expected a number, " + Got(value));
  double d = value.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > limit) throw ValueError(fmt::format("{} is out of range", d));
  return d;
}

// The printed form inside a list or record: JSON, with references as their object's name.
Json PrintJson(const Type& type, const void* slot) {
  // Recurses through lists and records so that a reference at any depth becomes a name. Calling
  // Get on the outer type would instead write full paths for the references inside it.
  switch (type.kind()) {
    case Kind::Object:
    case Kind::ComponentRef: {
      GameObject* object = type.Referent(slot);
      return object ? Json(object->name()) : Json(nullptr);
    }
    case Kind::List: {
      Json out = Json::array();
      // Element takes a mutable slot because it also serves writers; the list is only read here.
      void* list = const_cast<void*>(slot);
      for (std::size_t i = 0; i < type.Size(slot); ++i)
        out.push_back(PrintJson(*type.ElementType(), type.Element(list, i)));
      return out;
    }
    case Kind::Record: {
      Json out = Json::object();
      void* record = const_cast<void*>(slot);
      // The JSON object keeps its keys sorted, so a record prints its fields alphabetically, not
      // in registration order. Calling an empty locate throws, so fields of a record need a real
      // address and cannot be accessor-only.
      for (const Field& f : *type.Fields()) out[f.name] = PrintJson(*f.type, f.locate(record));
      return out;
    }
    default:
      // Plain values nested in a list or record keep their JSON form and do not go through
      // PrintNumber: a float of 0.5 prints as 0.500 on its own but as 0.5 inside a list.
      return type.Get(slot);
  }
}

// Shared base for types whose slot holds exactly a T. The slot is an untyped pointer and Of casts
// it without any check, so a caller must pair each slot with the Type that describes it; a
// mismatch is undefined behaviour.
template <class T>
class ValueType : public Type {
 public:
  using Type::Type;
  // The new value is value-initialised, so a number starts at 0 and a bool at false. The shared
  // pointer to void still remembers how to destroy a T.
  std::shared_ptr<void> NewValue() const override { return std::make_shared<T>(); }

 protected:
  static T& Of(void* slot) { return *static_cast<T*>(slot); }
  static const T& Of(const void* slot) { return *static_cast<const T*>(slot); }
};

class IntValue final : public ValueType<int> {
 public:
  IntValue() : ValueType(Kind::Int, "int") {}
  void Set(void* slot, const Json& value, const Resolver*) const override {
    Of(slot) = static_cast<int>(ReadInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  Json Get(const void* slot) const override { return Of(slot); }
  std::string Print(const void* slot) const override { return std::to_string(Of(slot)); }
};

class FloatValue final : public ValueType<float> {
 public:
  FloatValue() : ValueType(Kind::Float, "float") {}
  void Set(void* slot, const Json& value, const Resolver*) const override {
    Of(slot) = static_cast<float>(ReadNumber(value, std::numeric_limits<float>::max()));
  }
  Json Get(const void* slot) const override { return FloatJson(Of(slot)); }
  std::string Print(const void* slot) const override { return PrintNumber(Of(slot)); }
};

class DoubleValue final : public ValueType<double> {
 public:
  DoubleValue() : ValueType(Kind::Double, "double") {}
  void Set(void* slot, const Json& value, const Resolver*) const override {
    Of(slot) = ReadNumber(value, std::numeric_limits<double>::max());
  }
  Json Get(const void* slot) const override { return Of(slot); }
  std::string Print(const void* slot) const override { return PrintNumber(Of(slot)); }
};

class BoolValue final : public ValueType<bool> {
 public:
  BoolValue() : ValueType(Kind::Bool, "bool") {}
  void Set(void* slot, const Json& value, const Resolver*) const override {
    // There is no conversion from other kinds: the number 1 and the text "true" are both refused.
    if (!value.is_boolean()) throw ValueError("expected true or false, " + Got(value));
    Of(slot) = value.get<bool>();
  }
  Json Get(const void* slot) const override { return Of(slot); }
  std::string Print(const void* slot) const override { return Of(slot) ? "true" : "false"; }
};

class StringValue final : public ValueType<std::string> {
 public:
  StringValue() : ValueType(Kind::String, "string") {}
  void Set(void* slot, const Json& value, const Resolver*) const override {
    if (!value.is_string()) throw ValueError("expected text, " + Got(value));
    Of(slot) = value.get<std::string>();
  }
  Json Get(const void* slot) const override { return Of(slot); }
  std::string Print(const void* slot) const override { return Of(slot); }
};

// N sets the length and K the reported kind, so the two must be instantiated as a matching pair,
// such as 3 with Kind::Vec3.
template <int N, Kind K>
class VecValue final : public ValueType<glm::vec<N, float>> {
  using V = glm::vec<N, float>;
  using Base = ValueType<V>;

 public:
  VecValue() : Base(K, "vec" + std::to_string(N)) {}
  void Set(void* slot, const Json& value, const Resolver*) const override {
    if (!value.is_array() || value.size() != N)
      throw ValueError(fmt::format("expected a list of {} numbers, {}", N,
                                   value.is_array() ? fmt::format("got {} elements", value.size()) : Got(value)));
    // Components are gathered in a local vector and stored after the loop, so a bad element leaves
    // the slot's old value intact.
    V v;
    for (int i = 0; i < N; ++i) {
      try {
        v[i] = static_cast<float>(ReadNumber(value[i], std::numeric_limits<float>::max()));
      } catch (const ValueError& e) {
        // Adds the element's index to the error's location: for [1, "x", 3] the pointer becomes
        // "/1".
        throw e.Within(std::to_string(i));
      }
    }
    Base::Of(slot) = v;
  }
  Json Get(const void* slot) const override {
    Json out = Json::array();
    for (int i = 0; i < N; ++i) out.push_back(FloatJson(Base::Of(slot)[i]));
    return out;
  }
  std::string Print(const void* slot) const override {
    std::string out;
    for (int i = 0; i < N; ++i) {
      if (i) out += ' ';
      out += PrintNumber(Base::Of(slot)[i]);
    }
    return out;
  }
};

std::string ReadPath(const Json& value) {
  if (!value.is_string()) throw ValueError("expected a path of object names or null, " + Got(value));
  std::string path = value.get<std::string>();
  if (path.empty()) throw ValueError("an empty path (write null for no object)");
  return path;
}

// Called only once a path has been read, so clearing a reference with null works without a
// resolver while naming an object does not.
void NeedResolver(const Resolver* resolver, const std::string& path) {
  if (!resolver) throw ValueError(fmt::format("the reference '{}' needs a scene to be resolved in", path));
}

class ObjectRefValue final : public ValueType<Ref<GameObject>> {
 public:
  ObjectRefValue() : ValueType(Kind::Object, "object") {}
  void Set(void* slot, const Json& value, const Resolver* resolver) const override {
    if (value.is_null()) {
      Of(slot).reset();
      return;
    }
    std::string path = ReadPath(value);
    NeedResolver(resolver, path);
    // While checking, the path is validated and the slot is left as it was, because there may be
    // no object yet to point to. This has to come before ResolveObject.
    if (resolver->checking()) {
      if (auto problem = resolver->Check(path, nullptr); !problem.empty()) throw ValueError(problem);
      return;
    }
    Ref<GameObject> object = resolver->ResolveObject(path);
    if (!object) throw ValueError(fmt::format("no object at '{}'", path));
    Of(slot) = object;
  }
  Json Get(const void* slot) const override {
    GameObject* object = Of(slot).get();
    // Get gives the full path, which Set can resolve again, whereas Print gives just the object's
    // own name.
    return object ? Json(PathOf(*object)) : Json(nullptr);
  }
  std::string Print(const void* slot) const override {
    GameObject* object = Of(slot).get();
    return object ? object->name() : "none";
  }
  GameObject* Referent(const void* slot) const override { return Of(slot).get(); }
};

// Derives from Type directly because the slot holds a Ref to a component class this code cannot
// name. The four functions, made where that class is known, do the typed work: find it on an
// object, read the slot, write the slot and make a fresh one.
class ComponentRefValue final : public Type {
 public:
  ComponentRefValue(std::type_index type, std::function<Ref<engine::Component>(GameObject&)> find,
                    std::function<engine::Component*(const void*)> read,
                    std::function<void(void*, const Ref<engine::Component>&)> write,
                    std::function<std::shared_ptr<void>()> make)
      : Type(Kind::ComponentRef, "component"),
        type_(type),
        find_(std::move(find)),
        read_(std::move(read)),
        write_(std::move(write)),
        make_(std::move(make)) {}

  void Set(void* slot, const Json& value, const Resolver* resolver) const override {
    if (value.is_null()) {
      // An empty reference passed to write_ clears the slot.
      write_(slot, {});
      return;
    }
    std::string path = ReadPath(value);
    NeedResolver(resolver, path);
    // The registry arrives with the resolver, so the C++ type is looked up on every non-null Set.
    // It happens before the checking branch because Check needs the description to test for the
    // component, and the later error needs its name.
    const TypeInfo* info = resolver->registry().Find(type_);
    if (!info) throw ValueError(fmt::format("a reference to an unregistered component type ({})", type_.name()));
    if (resolver->checking()) {
      if (auto problem = resolver->Check(path, info); !problem.empty()) throw ValueError(problem);
      return;
    }
    Ref<GameObject> object = resolver->ResolveObject(path);
    if (!object) throw ValueError(fmt::format("no object at '{}'", path));
    // The object may exist without carrying the component, so this second lookup has its own
    // error, separate from a path that matches nothing.
    Ref<engine::Component> component = find_(*object);
    if (!component) throw ValueError(fmt::format("'{}' has no {} component", path, info->name));
    write_(slot, component);
  }
  Json Get(const void* slot) const override {
    GameObject* object = Referent(slot);
    return object ? Json(PathOf(*object)) : Json(nullptr);
  }
  std::string Print(const void* slot) const override {
    GameObject* object = Referent(slot);
    return object ? object->name() : "none";
  }
  GameObject* Referent(const void* slot) const override {
    // A component reference is seen from outside as the object that owns the component; Get and
    // Print both go through here, so an empty reference becomes null or "none".
    engine::Component* component = read_(slot);
    return component ? &component->gameObject() : nullptr;
  }
  std::shared_ptr<void> NewValue() const override { return make_(); }

 private:
  std::type_index type_;
  std::function<Ref<engine::Component>(GameObject&)> find_;
  std::function<engine::Component*(const void*)> read_;
  std::function<void(void*, const Ref<engine::Component>&)> write_;
  std::function<std::shared_ptr<void>()> make_;
};

// Clips are named ("engine_loop") or given with a length in seconds ({"name": "end", "length": 1.5}).
class ClipValue final : public ValueType<ClipRef> {
 public:
  ClipValue() : ValueType(Kind::Clip, "clip") {}
  void Set(void* slot, const Json& value, const Resolver*) const override {
    if (value.is_null()) {
      Of(slot).reset();
    } else if (value.is_string()) {
      Of(slot) = AudioClip::Named(value.get<std::string>());
    } else if (value.is_object()) {
      // Both keys are collected before the clip is made, so their order in the JSON does not
      // matter and the slot is untouched if either is bad. An omitted length is passed on as 0.
      std::string name;
      float length = 0;
      for (auto& [key, item] : value.items()) {
        try {
          if (key == "name") {
            if (!item.is_string()) throw ValueError("expected text, " + Got(item));
            name = item.get<std::string>();
          } else if (key == "length") {
            length = static_cast<float>(ReadNumber(item, std::numeric_limits<float>::max()));
          } else {
            throw ValueError(fmt::format("unknown key '{}' (a clip has name and length)", key));
          }
        } catch (const ValueError& e) {
          throw e.Within(key);
        }
      }
      // Covers both a missing name and an empty one. It is thrown outside the loop's try block, so
      // the error points at the clip as a whole and not at one key.
      if (name.empty()) throw ValueError("a clip needs a name");
      Of(slot) = AudioClip::Named(name, length);
    } else {
      throw ValueError("expected a clip name or null, " + Got(value));
    }
  }
  Json Get(const void* slot) const override { return Of(slot) ? Json(Of(slot)->name) : Json(nullptr); }
  std::string Print(const void* slot) const override { return Of(slot) ? Of(slot)->name : "none"; }
};

// Bindings: [{"object": "Canvas/Play", "component": "Mainmanu", "operation": "LevelFnction", "argument": 2}].
// A binding is read in three steps: its shape (the keys and their kinds), its target (a
// registered type with an operation the binding can call, and an argument that fits it), and
// the object it names.

// Step 1: the entry's keys, each of the kind it must be; nothing is looked up yet.
std::string ArgumentText(const Json& item) {
  // Arguments are kept as text because an operation's invoke takes strings; whether the text suits
  // the parameter is tested later, in CheckBindingTarget. Null, lists and objects have no text
  // form here and are refused.
  if (item.is_boolean()) return item.get<bool>() ? "true" : "false";
  if (item.is_number_integer()) return item.dump();
  if (item.is_number_float()) return fmt::format("{}", item.get<double>());
  if (item.is_string()) return item.get<std::string>();
  throw ValueError("an argument is a number, true or false, or text, not " + std::string(item.type_name()));
}

Binding ReadBindingShape(const Json& entry) {
  if (!entry.is_object())
    throw ValueError("expected a binding {\"object\", \"component\", \"operation\", \"argument\"}, " + Got(entry));
  Binding binding;
  for (auto& [key, item] : entry.items()) {
    try {
      if (key == "object" || key == "component" || key == "operation") {
        if (!item.is_string() || item.get_ref<const std::string&>().empty())
          throw ValueError("expected a non-empty text, " + Got(item));
        std::string text = item.get<std::string>();
        if (key == "object")
          binding.objectPath = std::move(text);
        else if (key == "component")
          binding.component = std::move(text);
        else
          binding.operation = std::move(text);
      } else if (key == "argument") {
        binding.argument = ArgumentText(item);
      } else {
        // Thrown inside the try block so that the handler adds the key: a misspelt "operaton" is
        // reported at "/operaton" and not silently ignored.
        throw ValueError(
            fmt::format("unknown key '{}' (a binding has object, component, operation and argument)", key));
      }
    } catch (const ValueError& e) {
      throw e.Within(key);
    }
  }
  // The loop above refuses empty text, so a string that is still empty here means its key was
  // absent. The argument is left out of this test because a binding may go without one.
  for (auto [key, text] :
       {std::pair{"object", &binding.objectPath}, {"component", &binding.component}, {"operation", &binding.operation}})
    if (text->empty()) throw ValueError(fmt::format("a binding needs '{}'", key));
  return binding;
}

// Step 2: the component type is registered and has an operation this binding can call with
// what it passes (its argument, or the event's value). Returns the type.
const TypeInfo& CheckBindingTarget(const Registry& registry, const Binding& binding, bool carriesValue) {
  const TypeInfo* info = registry.Find(binding.component);
  if (!info) throw ValueError(fmt::format("unknown component type '{}'", binding.component)).Within("component");
  const Method* method = BindingTarget(*info, binding, carriesValue);
  if (method && binding.argument) {
    // Reads the first parameter without testing the count, so it relies on BindingTarget returning
    // a method with at least one parameter whenever the binding has an argument.
    if (auto problem = CheckArgument(method->parameters[0], *binding.argument); !problem.empty())
      throw ValueError(fmt::format("{}.{}: {}", info->name, binding.operation, problem)).Within("argument");
  }
  // Must come before the general failure below: the operation does exist with one parameter, so
  // that branch would report a wrong argument count when the real obstacle is the kind of value
  // the event passes.
  if (!method && carriesValue && !binding.argument && info->FindMethod(binding.operation, 1))
    throw ValueError(fmt::format("{}.{} takes true or false; the event passes a number", info->name, binding.operation))
        .Within("operation");
  if (!method) {
    // Tells a wrong argument count from an unknown name, since HasMethod ignores the number of
    // parameters.
    std::string problem = info->HasMethod(binding.operation)
                              ? fmt::format("{}.{} does not take {}", info->name, binding.operation,
                                            binding.argument ? "one argument" : "zero arguments")
                              : fmt::format("{} has no operation '{}'", info->name, binding.operation);
    throw ValueError(problem).Within("operation");
  }
  return *info;
}

// Step 3: the object at the binding's path carries that component; while a scene is only
// checked the reference stays unset.
void ResolveBinding(Binding& binding, const TypeInfo& info, const Resolver& resolver) {
  // Runs in both modes, so a missing object or component is reported the same way whether a scene
  // is being checked or loaded.
  if (auto problem = resolver.Check(binding.objectPath, &info); !problem.empty())
    throw ValueError(problem).Within("object");
  // Stores a plain pointer to the registry's description, so the registry must outlive the
  // binding. It is set even while checking; just the object stays unset.
  binding.type = &info;
  if (!resolver.checking()) binding.object = resolver.ResolveObject(binding.objectPath);
}

// `carriesValue`: a slider's event, whose bindings without an argument may receive the new value.
std::vector<Binding> ReadBindings(const Json& value, const Resolver* resolver, bool carriesValue) {
  if (!value.is_array()) throw ValueError("expected a list of bindings, " + Got(value));
  std::vector<Binding> bindings;
  bindings.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    try {
      Binding binding = ReadBindingShape(value[i]);
      // The registry comes with the resolver: a binding is only read where a scene can be.
      NeedResolver(resolver, binding.objectPath);
      // The inner call finishes first, so a bad component, operation or argument is reported
      // before any problem with the object's path.
      ResolveBinding(binding, CheckBindingTarget(resolver->registry(), binding, carriesValue), *resolver);
      bindings.push_back(std::move(binding));
    } catch (const ValueError& e) {
      // Each level adds its own segment in front: an unknown operation in the second entry leaves
      // CheckBindingTarget at "/operation" and leaves here at "/1/operation".
      throw e.Within(std::to_string(i));
    }
  }
  return bindings;
}

// Writes the stored path text, not the resolved object's current path. The argument comes out as
// text even if it was read as a number: 2 is written as "2", which ArgumentText reads back to the
// same stored text.
Json WriteBindings(const std::vector<Binding>& bindings) {
  Json out = Json::array();
  for (const Binding& b : bindings) {
    Json entry = {{"object", b.objectPath}, {"component", b.component}, {"operation", b.operation}};
    if (b.argument) entry["argument"] = *b.argument;
    out.push_back(std::move(entry));
  }
  return out;
}

template <class E, bool CarriesValue>
class EventValue final : public ValueType<E> {
  using Base = ValueType<E>;

 public:
  EventValue() : Base(Kind::Event, CarriesValue ? "float event" : "event") {}
  void Set(void* slot, const Json& value, const Resolver* resolver) const override {
    // The whole list is read before the event is touched, so an error in any entry keeps the old
    // bindings. Only the bindings member is replaced; the rest of the event object stays.
    auto bindings = ReadBindings(value, resolver, CarriesValue);
    Base::Of(slot).bindings = std::move(bindings);
  }
  Json Get(const void* slot) const override { return WriteBindings(Base::Of(slot).bindings); }
};

// Looks at one type's own methods, without its base. The count must match exactly, so operations
// may share a name if they differ in their number of parameters.
const Method* FindOwnMethod(const TypeInfo& info, std::string_view name, std::size_t argc) {
  for (const Method& m : info.methods)
    if (m.name == name && m.parameters.size() == argc) return &m;
  return nullptr;
}

}  // namespace

// ---- errors and resolvers ----------------------------------------------------------------------

ValueError::ValueError(const std::string& problem, std::string pointer)
    : std::runtime_error(pointer.empty() ? problem : "at " + pointer + ": " + problem),
      problem_(problem),
      pointer_(std::move(pointer)) {}

// Rebuilds the error from the bare problem text and not from what(), so the "at ...:" prefix
// appears once however often it is wrapped. The new segment goes in front: "/eventID" seen within
// "3" becomes "/3/eventID".
ValueError ValueError::Within(std::string_view segment) const {
  return ValueError(problem_, "/" + PointerSegment(segment) + pointer_);
}

// This default answers by resolving the path for real, so it needs existing objects. A resolver
// that checks a scene before its objects exist has to override it.
std::string Resolver::Check(std::string_view path, const TypeInfo* component) const {
  Ref<GameObject> object = ResolveObject(path);
  if (!object) return fmt::format("no object at '{}'", path);
  if (component && !FindComponent(*object, *component))
    return fmt::format("'{}' has no {} component", path, component->name);
  return {};
}

// ---- types ---------------------------------------------------------------------------------------

std::string Type::Print(const void* slot) const {
  // Fallback for types without their own Print, such as enums and read-only values. Lists and
  // records take PrintJson so that references inside them show names; for the rest, the form
  // follows from the JSON that Get returns.
  if (kind_ == Kind::List || kind_ == Kind::Record) return PrintJson(*this, slot).dump();
  Json value = Get(slot);
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "none";
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_float()) return PrintNumber(value.get<double>());
  return value.dump();
}

// Each value type exists once, for the program's life.
template <class T>
const Type* Single() {
  // A function-local static is built on first use, once for each T, even with several threads. The
  // same pointer comes back on every call, so it can be kept and compared.
  static T type;
  return &type;
}

const Type* IntType() { return Single<IntValue>(); }
const Type* FloatType() { return Single<FloatValue>(); }
const Type* DoubleType() { return Single<DoubleValue>(); }
const Type* BoolType() { return Single<BoolValue>(); }
const Type* StringType() { return Single<StringValue>(); }
const Type* Vec2Type() { return Single<VecValue<2, Kind::Vec2>>(); }
const Type* Vec3Type() { return Single<VecValue<3, Kind::Vec3>>(); }
const Type* Vec4Type() { return Single<VecValue<4, Kind::Vec4>>(); }
const Type* ObjectRefType() { return Single<ObjectRefValue>(); }
const Type* ClipType() { return Single<ClipValue>(); }
const Type* EventType() { return Single<EventValue<engine::Event, false>>(); }
const Type* FloatEventType() { return Single<EventValue<engine::FloatEvent, true>>(); }

// Each call allocates a new description that is not freed. Uniqueness comes from the caller:
// Describe for a component reference keeps the result in a static, so it calls this once per
// component class.
const Type* ComponentRefType(std::type_index type, std::function<Ref<engine::Component>(GameObject&)> find,
                             std::function<engine::Component*(const void*)> read,
                             std::function<void(void*, const Ref<engine::Component>&)> write,
                             std::function<std::shared_ptr<void>()> make) {
  // One per component type for the program's life, like the other value types.
  return new ComponentRefValue(type, std::move(find), std::move(read), std::move(write), std::move(make));
}

long long EnumTypeBase::Parse(const Json& value) const {
  // An open enumeration tests an integer against its range alone, without looking for a member:
  // with low 0 and high 100, an unnamed 42 is accepted. Text must still be a member's name, even
  // when open.
  if (open && value.is_number_integer()) return ReadInteger(value, low, high);
  if (value.is_string()) {
    for (auto& [name, number] : members)
      if (name == value.get_ref<const std::string&>()) return number;
    std::string known;
    for (auto& member : members) known += (known.empty() ? "" : ", ") + member.first;
    throw ValueError(fmt::format("'{}' is not one of {} ({})", value.get<std::string>(), this->name(), known));
  }
  if (value.is_number()) {
    // The full long long range is passed because membership, tested next, is the real limit. A
    // fraction-free float also works, so 2.0 selects the member numbered 2.
    long long number = ReadInteger(value, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
    for (auto& member : members)
      if (member.second == number) return number;
    throw ValueError(fmt::format("{} is not a value of {}", number, this->name()));
  }
  throw ValueError(fmt::format("expected a member name of {}, {}", this->name(), Got(value)));
}

// Falls back to the digits when no member has the value, whether the enumeration is open or
// closed.
std::string EnumTypeBase::NameOf(long long value) const {
  for (auto& [name, number] : members)
    if (number == value) return name;
  return std::to_string(value);
}

// If two members share a number, the one registered first gives the name. For an open enumeration
// an unnamed value stays a JSON number, which Parse accepts again if it is within range.
Json EnumTypeBase::Read(long long value) const {
  for (auto& [name, number] : members)
    if (number == value) return name;
  if (open) return value;
  return std::to_string(value);
}

// Writes field by field straight into the slot. Fields without a key keep their values, and if one
// key fails, those already handled stay changed, unlike a list, which is replaced whole. To test a
// record without touching the real one, set it on a NewValue first.
void RecordTypeBase::Set(void* slot, const Json& value, const Resolver* resolver) const {
  if (!value.is_object()) throw ValueError(fmt::format("expected a record {} {{...}}, {}", name(), Got(value)));
  for (auto& [key, item] : value.items()) {
    const Field* field = FindField(key);
    try {
      // Thrown inside the try block so that the unknown key becomes part of the error's location,
      // as it does for a bad value.
      if (!field) throw ValueError(fmt::format("{} has no field '{}'", name(), key));
      field->type->Set(field->locate(slot), item, resolver);
    } catch (const ValueError& e) {
      throw e.Within(key);
    }
  }
}

Json RecordTypeBase::Get(const void* slot) const {
  Json out = Json::object();
  // locate takes a mutable owner because Set uses it too; Get only reads through the address it
  // returns.
  for (const Field& f : fields) out[f.name] = f.type->Get(f.locate(const_cast<void*>(slot)));
  return out;
}

// The result points into the fields vector, so it is valid only until a field is added or removed.
const Field* RecordTypeBase::FindField(std::string_view name) const {
  for (const Field& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

// ---- registered component types ------------------------------------------------------------------

const Field* TypeInfo::FindField(std::string_view fieldName) const {
  // Starting at the most derived type means a field hides one of the same name in a base. The base
  // pointers must form a chain that ends in nullptr, or this and the walks below would not stop.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const Field& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const Method* TypeInfo::FindMethod(std::string_view methodName, std::size_t argc) const {
  // The count is part of the match at each level, so a base operation with one parameter is still
  // found when the derived type declares the same name with none; C++ name hiding does not apply.
  for (const TypeInfo* t = this; t; t = t->base)
    if (const Method* m = FindOwnMethod(*t, methodName, argc)) return m;
  return nullptr;
}

bool TypeInfo::HasMethod(std::string_view methodName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const Method& m : t->methods)
      if (m.name == methodName) return true;
  return false;
}

// Types are compared by address, so both must be the registered objects themselves; a copy of a
// TypeInfo would not match. A type counts as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

}  // namespace engine::reflect
