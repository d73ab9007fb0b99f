// Scenario targets: the scene objects a command or value is about.
//   @Type.field, @Type.field[i], @Type.record.field   the object a field refers to
//   @Type                                            the object carrying the first live Type
//   path/to/object                                   names from a root of the active scene or a kept root
//   #name                                            the first active object of that name
// each optionally followed by /.. (the parent) or /child, repeatedly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/fields.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace runner {

class Target {
 public:
  // Checks the form, and the types and fields against `registry`; throws ArgError.
  static Target Parse(std::string_view text, const engine::reflect::Registry& registry);

  // The live object, or nullptr with *problem naming the target and what is missing.
  engine::GameObject* Resolve(engine::World& world, std::string* problem) const;

  const std::string& text() const { return text_; }

 private:
  enum class Base { Field, Owner, Path, Name };
  engine::GameObject* ResolveBase(engine::World& world, std::string* problem) const;
  engine::GameObject* FollowSteps(engine::GameObject* object, std::string* problem) const;
  engine::GameObject* ResolveAfresh(engine::World& world, std::string* problem) const;

  Base base_ = Base::Path;
  const engine::reflect::TypeInfo* type_ = nullptr;
  std::string field_;
  std::optional<FieldLocator> locator_;       // Base::Field
  std::optional<LiveComponentLookup> owner_;  // Base::Owner
  std::string name_;
  std::string path_;                // Base::Path: names from a root, ".." allowed after the first
  std::vector<std::string> steps_;  // after the other bases: ".." or a child's name
  std::string text_;
  // A path or a type's owner, with its steps, depends only on the world's shape: the object found
  // at a shape stamp holds while the stamp does (a target not found is looked up again).
  mutable std::uint64_t stamp_ = 0;
  mutable engine::GameObject* found_ = nullptr;
};

// A target's text split at its slashes (objects themselves are found by World::FindObject).
std::vector<std::string> SplitPath(std::string_view path);

}  // namespace runner
