// Scenario targets: the scene objects a command or value is about.
//   @Type.field, @Type.field[i], @Type.record.field   the object a field refers to
//   @Type                                            the object carrying the first live Type
//   path/to/object                                   names from a root of the active scene or a kept root
//   #name                                            the first active object of that name
// each optionally followed by /.. (the parent) or /child, repeatedly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

  Base base_ = Base::Path;
  const engine::reflect::TypeInfo* type_ = nullptr;
  std::string field_;
  bool staticField_ = false;
  std::string name_;
  std::string path_;                // Base::Path: names from a root, ".." allowed after the first
  std::vector<std::string> steps_;  // after the other bases: ".." or a child's name
  std::string text_;
};

// A target's text split at its slashes (objects themselves are found by World::FindObject).
std::vector<std::string> SplitPath(std::string_view path);

}  // namespace runner
