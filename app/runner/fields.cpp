/*
 * Turns the text of a field path into a place in memory, in two stages. At reading time the type
 * name and path are checked against the registered types, and faults are thrown as ArgError. At
 * run time a FieldLocator finds the first live component through its cached lookup and resolves
 * the parsed path on it, handing faults back as text instead of throwing.
 */
#include "app/runner/fields.h"

#include <fmt/format.h>

#include "app/runner/tokens.h"
#include "platform/engine/input_file.h"

namespace runner {

using engine::reflect::Kind;
using engine::reflect::Type;
using engine::reflect::TypeInfo;

CheckedPath CheckFieldPath(const TypeInfo& info, std::string_view path) {
  if (path.empty()) throw ArgError(fmt::format("missing field name after {}.", info.name));
  try {
    return engine::reflect::CheckPath(info, path);
  } catch (const engine::reflect::ValueError& e) {
    // Worded as a run that follows the same path words it.
    throw ArgError(fmt::format("{}.{}: {}", info.name, path, e.what()));
  }
}

const TypeInfo& FindComponentType(const engine::reflect::Registry& registry, std::string_view name) {
  const TypeInfo* info = registry.Find(name);
  if (!info) throw ArgError(fmt::format("no component type \"{}\"", engine::Excerpt(name)));
  return *info;
}

TypeAndPath CheckTypeAndPath(const engine::reflect::Registry& registry, std::string_view text) {
  // Only the first dot splits: "A.b.c" gives type "A" and path "b.c". "A." gives an empty path,
  // which CheckFieldPath rejects.
  std::size_t dot = text.find('.');
  if (dot == std::string_view::npos)
    throw ArgError(fmt::format("expected Type.field, got \"{}\"", engine::Excerpt(text)));
  TypeAndPath result;
  result.info = &FindComponentType(registry, text.substr(0, dot));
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

engine::Component* LiveComponentLookup::Find(engine::World& world) const {
  // A null result is cached too, so a missing component costs no new walk until the stamp changes.
  if (stamp_ != world.shapeStamp()) {
    found_ = FirstLiveComponent(world, *info_);
    stamp_ = world.shapeStamp();
  }
  return found_;
}

FieldLocator::FieldLocator(const TypeInfo& info, std::string path, bool isStatic)
    : info_(&info), isStatic_(isStatic), component_(info) {
  auto read = std::make_shared<Path>();
  read->text = std::move(path);
  // Parsed only after the text is in its final place: the steps point into it, and moving a short
  // string afterwards would leave them dangling.
  read->steps = engine::reflect::ParsePath(read->text);
  read->first = info.FindField(read->steps[0].name);
  path_ = std::move(read);
}

engine::reflect::Slot FieldLocator::Locate(engine::World& world, std::string* problem) const {
  engine::Component* component = component_.Find(world);
  // A static field goes on with a null component, as it needs no instance.
  if (!component && !isStatic_) {
    *problem = fmt::format("no live {}", info_->name);
    return {};
  }
  try {
    // Without a first field the path is resolved again from its text, so that the exception caught
    // below carries the message.
    if (!path_->first) return engine::reflect::ResolvePath(*info_, component, path_->text);  // words the fault
    return engine::reflect::ResolvePath(*info_, *path_->first, component, path_->steps);
  } catch (const std::exception& e) {
    *problem = fmt::format("{}.{}: {}", info_->name, path_->text, e.what());
    return {};
  }
}

}  // namespace runner
