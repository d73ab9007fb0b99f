// Field paths of registered component types (`levelno`, `_bannerShowing[1]`,
// `_LoadingAdStuff._CountdownTime`): checked against the types when a scenario is read, and
// followed on live components when it runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The first live component of a type, looked up again only when the world's objects or
// components have changed since the last look (World::shapeStamp): conditions are checked every
// frame, and a walk of the scene each time cost more than the rest of the check.
class LiveComponentLookup {
 public:
  explicit LiveComponentLookup(const engine::reflect::TypeInfo& info) : info_(&info) {}
  engine::Component* Find(engine::World& world) const;

 private:
  const engine::reflect::TypeInfo* info_;
  mutable std::uint64_t stamp_ = 0;  // 0: not looked yet
  mutable engine::Component* found_ = nullptr;
};

// A field path of a type, read once, and the place it leads to on the first live component (or
// the static field), found when asked. Copies share the read path.
class FieldLocator {
 public:
  // The path is checked already (CheckFieldPath).
  FieldLocator(const engine::reflect::TypeInfo& info, std::string path, bool isStatic);
  // On failure *problem says why and the slot is empty.
  engine::reflect::Slot Locate(engine::World& world, std::string* problem) const;

 private:
  struct Path {
    std::string text;
    std::vector<engine::reflect::PathStep> steps;   // point into text
    const engine::reflect::Field* first = nullptr;  // the field the path starts at
  };
  const engine::reflect::TypeInfo* info_;
  std::shared_ptr<const Path> path_;
  bool isStatic_;
  LiveComponentLookup component_;
};

}  // namespace runner
