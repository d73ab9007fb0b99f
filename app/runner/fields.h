// Field paths of registered component types (`levelno`, `_bannerShowing[1]`,
// `_LoadingAdStuff._CountdownTime`): checked against the types when a scenario is read, and
// followed on live components when it runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace runner {

using CheckedPath = engine::reflect::PathType;

// Checks every name and index of path against the registered types (the engine's one reader of
// field paths); throws ArgError naming the part that does not exist.
CheckedPath CheckFieldPath(const engine::reflect::TypeInfo& info, std::string_view path);

// Splits "Type.path" and checks both against the types of `registry`; throws ArgError.
struct TypeAndPath {
  const engine::reflect::TypeInfo* info = nullptr;
  std::string path;
  CheckedPath checked;
};
TypeAndPath CheckTypeAndPath(const engine::reflect::Registry& registry, std::string_view text);

// The component type registered under that name; throws ArgError when there is none.
const engine::reflect::TypeInfo& FindComponentType(const engine::reflect::Registry& registry, std::string_view name);

// The first live component of the type (derived types count), whether its object is active or
// not: the active scene first, then the kept objects. nullptr when there is none.
engine::Component* FirstLiveComponent(engine::World& world, const engine::reflect::TypeInfo& info);

// The place path leads to on the first live component (or the static field); on failure
// *problem says why and the slot is empty.
engine::reflect::Slot LocateField(engine::World& world, const engine::reflect::TypeInfo& info, const std::string& path,
                                  bool isStatic, std::string* problem);

}  // namespace runner
