// A scene file checked and turned into a plan: every object, component and field value, found
// valid before any object exists. Building the plan into a world cannot meet a bad value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace engine::scene {

struct FieldValue {
  const reflect::Field* field = nullptr;
  reflect::Json value;
  std::string pointer;  // where in the file, for messages
};

struct ComponentPlan {
  const reflect::TypeInfo* info = nullptr;
  bool enabled = true;
  std::vector<FieldValue> values;  // in the order the type registers its fields, base type first
};

struct ObjectPlan {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  std::string path;  // names from the root object, "Canvas/Menu/Play"
  ComponentPlan transform;
  std::vector<ComponentPlan> components;  // the rectangle, when the object has one, comes first
  std::vector<ObjectPlan> children;
};

struct ScenePlan {
  const reflect::Registry* registry = nullptr;  // the one the file was checked against
  std::string file;
  std::string text;  // kept for line numbers, should a value still fail while building
  std::vector<ObjectPlan> roots;
};

// Parses JSON with comments; invalid text is a SceneError at the line where it goes wrong.
reflect::Json ParseJson(std::string_view text, const std::string& file);
// Checks scene text whole against the component types of `registry`, which must outlive the
// plan (and keeps the text); throws SceneError naming the first problem.
ScenePlan CheckScene(const reflect::Registry& registry, std::string text, const std::string& file);
// Creates the plan's objects in the world (during a scene load), then sets their values.
void BuildScene(const ScenePlan& plan, World& world);

}  // namespace engine::scene
