// Reflection: paths into fields and calls by name. A field path (`levelno`,
// `_bannerShowing[1]`, `_LoadingAdStuff._CountdownTime`) is read by one parser, checked against
// the types when a scenario is read and followed to a slot on live components when it runs.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "event.h"
#include "reflect_types.h"

namespace engine::reflect {

// The first live component of a registered type (or one derived from it) on an object.
Ref<engine::Component> FindComponent(const GameObject& object, const TypeInfo& type);

// ---- argument conversion for operations -------------------------------------------------------

int ParseIntArgument(const std::string& text);
float ParseFloatArgument(const std::string& text);
bool ParseBoolArgument(const std::string& text);

template <class A>
std::decay_t<A> ConvertArgument(const std::string& text) {
  using T = std::decay_t<A>;
  if constexpr (std::is_same_v<T, bool>)
    return ParseBoolArgument(text);
  else if constexpr (std::is_integral_v<T>)
    return static_cast<T>(ParseIntArgument(text));
  else if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(ParseFloatArgument(text));
  else if constexpr (std::is_same_v<T, std::string>)
    return text;
  else
    static_assert(sizeof(T) == 0, "operations take int, float, bool or string arguments");
}

template <class A>
constexpr Kind KindOfArgument() {
  using T = std::decay_t<A>;
  if constexpr (std::is_same_v<T, bool>)
    return Kind::Bool;
  else if constexpr (std::is_integral_v<T>)
    return Kind::Int;
  else if constexpr (std::is_floating_point_v<T>)
    return Kind::Float;
  else
    return Kind::String;
}

// ---- paths into fields ---------------------------------------------------------------------------

// A place a field path leads to: `levelno`, `_bannerShowing[1]`, `_LoadingAdStuff._CountdownTime`.
// A path through a field behind accessors leads into a copy of its value; Set() writes the copy
// back, so write through Set() rather than through `address` directly.
struct Slot {
  void* address = nullptr;
  const Type* type = nullptr;
  std::shared_ptr<void> copy;       // the accessor field's value, when the path went through one
  std::function<void()> writeBack;  // hands the copy back to its setter

  Json Get() const { return type->Get(address); }
  std::string Print() const { return type->Print(address); }
  void Set(const Json& value, const Resolver* resolver) const {
    type->Set(address, value, resolver);
    if (writeBack) writeBack();
  }
};
// One step of a field path: a field name, or a list index (`name` empty). `sofar` is the text
// of the path up to and including this step, as messages name it.
struct PathStep {
  std::string_view name;
  std::size_t index = 0;
  std::string_view sofar;
  bool isIndex() const { return name.empty(); }
};
// The one reader of field paths: a field name, then any of `.name` and `[index]`. Throws
// ValueError saying what is wrong with the text. The steps point into `path`.
std::vector<PathStep> ParsePath(std::string_view path);

// Where a path leads, judged from the types alone (a scenario file is checked before any object
// exists): the type at its end, and whether it starts at a static field.
struct PathType {
  const Type* type = nullptr;
  bool isStatic = false;
};
// Throws ValueError, worded as ResolvePath words it, for a path that cannot lead anywhere.
PathType CheckPath(const TypeInfo& info, std::string_view path);
// Follows a path from a component (nullptr is fine for static fields); throws ValueError with
// a message naming the part of the path that does not exist or, for an index, is not there now.
Slot ResolvePath(const TypeInfo& info, engine::Component* component, std::string_view path);
// The same with the path read already (ParsePath) and its first field found (info.FindField), for
// a path followed again and again.
Slot ResolvePath(const TypeInfo& info, const Field& first, engine::Component* component,
                 const std::vector<PathStep>& steps);
// Calls an operation with textual arguments (overloads chosen by argument count). Arguments are
// checked against the operation's parameters before it runs; a bad one raises ValueError.
void InvokeMethod(const TypeInfo& info, engine::Component* component, std::string_view method,
                  std::span<const std::string> args);

// The operation a binding calls: the one-argument overload when it has an argument; for an event
// that carries a value (a slider's), the one-argument overload that receives it; else the one
// without arguments. nullptr when there is none.
const Method* BindingTarget(const TypeInfo& info, const Binding& binding, bool carriesValue);
// Whether `text` reads as an argument of that kind; the problem when not (empty when fine).
std::string CheckArgument(Kind kind, const std::string& text);
// The path of names from the root object down to `object` ("Canvas/Menu/Play").
std::string PathOf(const GameObject& object);

}  // namespace engine::reflect
