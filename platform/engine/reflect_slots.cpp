// Field paths, the slots they lead to, and operations called by name with textual arguments.
#include "reflect_slots.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "game_object.h"
#include "reflect.h"

namespace engine::reflect {

// Goes through the components in the object's own order; type.is is a dynamic_cast test, which is
// why derived types match too.
Ref<engine::Component> FindComponent(const GameObject& object, const TypeInfo& type) {
  for (auto& component : object.components())
    if (IsAlive(component.get()) && type.is && type.is(*component)) return Ref<engine::Component>(component);
  return {};
}

std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  // Each parent's name goes in front, so the root ends up first; the loop stops when the parent
  // reference reads as missing.
  for (Ref<GameObject> up = object.parent(); up; up = up->parent()) path = up->name() + "/" + path;
  return path;
}

// ---- paths and operations --------------------------------------------------------------------------

std::vector<PathStep> ParsePath(std::string_view path) {
  // Just the three separators end a name; spaces, digits and other characters are taken as part of
  // it, and a wrong name is found out later when the field is looked up.
  auto isNameChar = [](char c) { return c != '.' && c != '[' && c != ']'; };
  std::vector<PathStep> steps;
  std::size_t pos = 0;
  auto readName = [&] {
    std::size_t start = pos;
    while (pos < path.size() && isNameChar(path[pos])) ++pos;
    return path.substr(start, pos - start);
  };
  std::string_view first = readName();
  if (first.empty()) throw ValueError(fmt::format("'{}' does not start with a field name", path));
  // The first step is thus a name and never an index, which FirstField relies on. For
  // _bannerShowing[1] the steps are the name _bannerShowing, then index 1 whose sofar is the whole
  // text.
  steps.push_back({first, 0, path.substr(0, pos)});
  while (pos < path.size()) {
    if (path[pos] == '.') {
      ++pos;
      std::string_view name = readName();
      if (name.empty()) throw ValueError(fmt::format("'{}' has an empty field name", path));
      steps.push_back({name, 0, path.substr(0, pos)});
    } else if (path[pos] == '[') {
      std::size_t close = path.find(']', pos);
      if (close == std::string_view::npos) throw ValueError(fmt::format("'{}' misses a ']'", path));
      std::string_view digits = path.substr(pos + 1, close - pos - 1);
      std::size_t index = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // The digits must be used up entirely: [] is empty, [1x] stops early, [-1] has a sign an
      // unsigned parse refuses, and a number too large for size_t sets ec.
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw ValueError(fmt::format("'{}' is not an index in '{}'", digits, path));
      pos = close + 1;
      steps.push_back({{}, index, path.substr(0, pos)});
    } else {
      throw ValueError(fmt::format("unexpected '{}' in '{}'", path[pos], path));
    }
  }
  return steps;
}

namespace {

// The part of the path before `step`, as the messages name it.
std::string_view Before(const std::vector<PathStep>& steps, std::size_t step) { return steps[step - 1].sofar; }

const Field& FirstField(const TypeInfo& info, const PathStep& first) {
  const Field* field = info.FindField(first.name);
  if (!field) throw ValueError(fmt::format("{} has no field '{}'", info.name, first.name));
  return *field;
}

// One step further from a value of `type`, judged by the types alone; both the check of a
// scenario file and the run go through it, so they agree on what a path may say.
const Field* Into(const Type& type, const std::vector<PathStep>& steps, std::size_t step) {
  // The step must be at least 1, since the messages name the path up to the step before it.
  const PathStep& s = steps[step];
  if (s.isIndex()) {
    if (type.kind() != Kind::List) throw ValueError(fmt::format("'{}' is not a list", Before(steps, step)));
    // Null is no failure here: it tells the caller to go on with the list's element type. Failures
    // throw.
    return nullptr;
  }
  if (type.kind() != Kind::Record) throw ValueError(fmt::format("'{}' is not a record", Before(steps, step)));
  const Field* inner = type.FindField(s.name);
  if (!inner) throw ValueError(fmt::format("'{}' has no field '{}'", Before(steps, step), s.name));
  return inner;
}

}  // namespace

// Walks the types the way ResolvePath walks values, but leaves index bounds alone, as a list's
// length is known only on a live object.
PathType CheckPath(const TypeInfo& info, std::string_view path) {
  std::vector<PathStep> steps = ParsePath(path);
  const Field& field = FirstField(info, steps[0]);
  PathType result{field.type, field.isStatic};
  for (std::size_t step = 1; step < steps.size(); ++step) {
    const Field* inner = Into(*result.type, steps, step);
    result.type = inner ? inner->type : result.type->ElementType();
  }
  return result;
}

Slot ResolvePath(const TypeInfo& info, engine::Component* component, std::string_view path) {
  std::vector<PathStep> steps = ParsePath(path);
  return ResolvePath(info, FirstField(info, steps[0]), component, steps);
}

// Finds the first field on the component, then moves address and type forward together, one step
// at a time, so that they describe the same value after each step.
Slot ResolvePath(const TypeInfo& info, const Field& field, engine::Component* component,
                 const std::vector<PathStep>& steps) {
  if (!field.isStatic && !component) throw ValueError(fmt::format("{}.{} is not static", info.name, steps[0].name));

  Slot slot;
  slot.type = field.type;
  // Must be the engine::Component pointer, as the field functions cast the void pointer back to
  // exactly that before going down to the concrete class.
  void* owner = field.isStatic ? nullptr : component;
  if (field.locate) {
    slot.address = field.locate(owner);
  } else {
    // A field without locate has no storage to point at, so its value is read into a fresh object
    // and the rest of the path leads into that.
    slot.copy = field.type->NewValue();
    field.read(owner, slot.copy.get());
    slot.address = slot.copy.get();
    // The lambda shares ownership of the copy but holds the component as a raw pointer, so the
    // slot must not be written after the component is gone. The setter receives the whole value
    // even when the path ends at one part of it.
    slot.writeBack = [write = field.write, owner, copy = slot.copy] { write(owner, copy.get()); };
  }

  for (std::size_t step = 1; step < steps.size(); ++step) {
    if (const Field* inner = Into(*slot.type, steps, step)) {
      // An inner field is located from the address of the record that holds it, not from the
      // component.
      slot.address = inner->locate(slot.address);
      slot.type = inner->type;
      continue;
    }
    std::size_t index = steps[step].index;
    std::size_t size = slot.type->Size(slot.address);
    // Compared with the length at this moment: a list of 3 accepts 0 to 2. The test has to come
    // before Element is asked for the address.
    if (index >= size)
      throw ValueError(fmt::format("index {} is outside '{}' ({} elements)", index, Before(steps, step), size));
    slot.address = slot.type->Element(slot.address, index);
    slot.type = slot.type->ElementType();
  }
  return slot;
}

const Method* BindingTarget(const TypeInfo& info, const Binding& binding, bool carriesValue) {
  if (binding.argument) return info.FindMethod(binding.operation, 1);
  if (carriesValue)
    if (const Method* withValue = info.FindMethod(binding.operation, 1);
        withValue && withValue->parameters[0] != Kind::Bool)
      return withValue;
  return info.FindMethod(binding.operation, 0);
}

void InvokeMethod(const TypeInfo& info, engine::Component* component, std::string_view method,
                  std::span<const std::string> args) {
  // Only the argument count picks the overload; the types are checked afterwards against the one
  // picked.
  const Method* m = info.FindMethod(method, args.size());
  if (!m) {
    if (!info.HasMethod(method)) throw ValueError(fmt::format("{} has no operation '{}'", info.name, method));
    std::string counts;
    // Collects the counts along the base chain, the type's own operations first, giving for
    // example "takes 0 or 1 arguments, not 2".
    for (const TypeInfo* t = &info; t; t = t->base)
      for (const Method& candidate : t->methods)
        if (candidate.name == method)
          counts += (counts.empty() ? "" : " or ") + std::to_string(candidate.parameters.size());
    throw ValueError(fmt::format("{}.{} takes {} arguments, not {}", info.name, method, counts, args.size()));
  }
  // All arguments are checked before the call, so a bad second one cannot leave the operation
  // partly run. Messages count arguments from 1.
  for (std::size_t i = 0; i < args.size(); ++i)
    if (auto problem = CheckArgument(m->parameters[i], args[i]); !problem.empty())
      throw ValueError(fmt::format("argument {} of {}.{}: {}", i + 1, info.name, method, problem));
  if (!m->isStatic && !component) throw ValueError(fmt::format("{}.{} needs a component to run on", info.name, method));
  m->invoke(component, args);
}

int ParseIntArgument(const std::string& text) {
  int value = 0;
  // from_chars does not accept a leading plus, so it is skipped: "+5" reads as 5.
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
  // Requires the whole text to be used: "12a" stops at the a and fails, and a value outside the
  // range of int sets ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw ValueError(fmt::format("'{}' is not an integer", text));
  return value;
}

float ParseFloatArgument(const std::string& text) {
  float value = 0;
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  auto [end, ec] = compat::from_chars(begin, text.data() + text.size(), value);
  // The finite test turns away "inf" and "nan", which can parse as floating-point text.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    throw ValueError(fmt::format("'{}' is not a number", text));
  return value;
}

// Matches the exact lower-case words, so "True" and "1" raise the error.
bool ParseBoolArgument(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  throw ValueError(fmt::format("'{}' is not true or false", text));
}

// Runs the same parsers the call itself will use, drops the value and turns their ValueError into
// a message, so the check and the conversion agree.
std::string CheckArgument(Kind kind, const std::string& text) {
  try {
    switch (kind) {
      case Kind::Int:
        ParseIntArgument(text);
        break;
      case Kind::Float:
      case Kind::Double:
        // Double shares the float parser because ConvertArgument also reads doubles through it,
        // which limits them to float range and precision.
        ParseFloatArgument(text);
        break;
      case Kind::Bool:
        ParseBoolArgument(text);
        break;
      case Kind::String:
        break;
      default:
        return "operations take int, float, bool or string arguments";
    }
  } catch (const ValueError& e) {
    return e.what();
  }
  return {};
}

}  // namespace engine::reflect
