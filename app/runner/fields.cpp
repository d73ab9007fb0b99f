#include "app/runner/fields.h"

#include <fmt/format.h>

#include "app/runner/tokens.h"

namespace runner {

using engine::reflect::Kind;
using engine::reflect::Type;
using engine::reflect::TypeInfo;

CheckedPath CheckFieldPath(const TypeInfo& info, std::string_view path) {
  if (path.empty()) throw ArgError(fmt::format("missing field name after {}.", info.name));
  CheckedPath result;
  const Type* type = nullptr;  // nullptr: still at the component itself
  std::string walked = info.name;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t end = path.find_first_of(".[", i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view name = path.substr(i, end - i);
    if (name.empty()) throw ArgError(fmt::format("a field name is missing in {}.{}", info.name, path));
    const engine::reflect::Field* field = nullptr;
    if (!type) {
      field = info.FindField(name);
      if (!field) throw ArgError(fmt::format("{} has no field \"{}\"", info.name, name));
      result.isStatic = field->isStatic;
    } else {
      field = type->FindField(name);
      if (!field) throw ArgError(fmt::format("{} has no field \"{}\"", walked, name));
    }
    type = field->type;
    walked += ".";
    walked += name;
    i = end;
    while (i < path.size() && path[i] == '[') {
      std::size_t close = path.find(']', i);
      std::string_view index = close == std::string_view::npos ? std::string_view{} : path.substr(i + 1, close - i - 1);
      bool digits =
          !index.empty() && index.size() <= 9 && index.find_first_not_of("0123456789") == std::string_view::npos;
      if (!digits)
        throw ArgError(fmt::format("a list index in {}.{} must be a whole number in brackets", info.name, path));
      if (type->kind() != Kind::List) throw ArgError(fmt::format("{} is not a list", walked));
      type = type->ElementType();
      walked += path.substr(i, close - i + 1);
      i = close + 1;
    }
    if (i < path.size()) {
      if (path[i] != '.') throw ArgError(fmt::format("unexpected \"{}\" in {}.{}", path[i], info.name, path));
      ++i;
      if (i == path.size()) throw ArgError(fmt::format("a field name is missing at the end of {}.{}", info.name, path));
      if (type->kind() != Kind::Record) throw ArgError(fmt::format("{} has no fields", walked));
    }
  }
  result.type = type;
  return result;
}

const TypeInfo& FindComponentType(std::string_view name) {
  const TypeInfo* info = engine::reflect::Registry::Global().Find(name);
  if (!info) throw ArgError(fmt::format("no component type \"{}\"", name));
  return *info;
}

TypeAndPath CheckTypeAndPath(std::string_view text) {
  std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) throw ArgError(fmt::format("expected Type.field, got \"{}\"", text));
  TypeAndPath result;
  result.info = &FindComponentType(text.substr(0, dot));
  result.path = std::string(text.substr(dot + 1));
  result.checked = CheckFieldPath(*result.info, result.path);
  return result;
}

engine::Component* FirstLiveComponent(engine::World& world, const TypeInfo& info) {
  engine::Component* found = nullptr;
  world.ForEachObject([&](engine::GameObject& object) {
    if (!engine::IsAlive(&object)) return true;
    for (auto& component : object.components())
      if (engine::IsAlive(component.get()) && info.is && info.is(*component)) {
        found = component.get();
        return false;
      }
    return true;
  });
  return found;
}

engine::reflect::Slot LocateField(engine::World& world, const TypeInfo& info, const std::string& path, bool isStatic,
                                  std::string* problem) {
  engine::Component* component = FirstLiveComponent(world, info);
  if (!component && !isStatic) {
    *problem = fmt::format("no live {}", info.name);
    return {};
  }
  try {
    return engine::reflect::ResolvePath(info, component, path);
  } catch (const std::exception& e) {
    *problem = fmt::format("{}.{}: {}", info.name, path, e.what());
    return {};
  }
}

}  // namespace runner
