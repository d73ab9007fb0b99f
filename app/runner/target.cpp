/*
 * Parses the text that names a scene object and finds that object in the running world. Parsing
 * fixes one of four bases (a field, a type's owner, a name or a path) and, except for paths, a
 * list of steps to take from it. Resolving finds the base object and then walks the steps, and the
 * first part that fails supplies the message. Paths and owners remember their last result, while
 * names and fields are looked up on every call.
 */
#include "app/runner/target.h"

#include <fmt/format.h>

#include "app/runner/fields.h"
#include "app/runner/tokens.h"

namespace runner {
using engine::GameObject;

// Empty parts are kept, so "a//b" gives "a", "" and "b", and an empty text gives one empty part.
// The result therefore has at least one element.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    parts.emplace_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

Target Target::Parse(std::string_view text, const engine::reflect::Registry& registry) {
  Target target;
  target.text_ = std::string(text);
  if (text.empty()) throw ArgError("missing target");
  std::vector<std::string> parts = SplitPath(text);
  // Besides catching "a//b" and a leading or trailing slash, this makes the calls to head.front()
  // below valid.
  for (auto& part : parts)
    if (part.empty()) throw ArgError(fmt::format("target \"{}\" has an empty name between slashes", text));
  const std::string& head = parts.front();
  if (head.front() == '@') {
    std::string_view typeAndField = std::string_view(head).substr(1);
    // Only the first dot separates the type from the field; later dots belong to the field path.
    // "@Car.record.speed" gives the type Car and the path "record.speed".
    std::size_t dot = typeAndField.find('.');
    target.type_ = &FindComponentType(registry, typeAndField.substr(0, dot));
    if (dot == std::string_view::npos) {
      target.base_ = Base::Owner;
      target.owner_.emplace(*target.type_);
    } else {
      target.base_ = Base::Field;
      target.field_ = std::string(typeAndField.substr(dot + 1));
      CheckedPath checked = CheckFieldPath(*target.type_, target.field_);
      auto kind = checked.type->kind();
      if (kind != engine::reflect::Kind::Object && kind != engine::reflect::Kind::ComponentRef)
        throw ArgError(fmt::format("{} does not refer to an object", head));
      target.locator_.emplace(*target.type_, target.field_, checked.isStatic);
    }
    // For "@Door.hinge/../Knob" the base is the field hinge of Door, and the steps are ".." and
    // "Knob".
    target.steps_.assign(parts.begin() + 1, parts.end());
  } else if (head.front() == '#') {
    if (head.size() == 1) throw ArgError("missing object name after #");
    target.base_ = Base::Name;
    target.name_ = head.substr(1);
    target.steps_.assign(parts.begin() + 1, parts.end());
  } else {
    if (head == "..") throw ArgError(fmt::format("target \"{}\" must start at a root object", text));
    target.base_ = Base::Path;
    // The whole text is kept and steps_ stays empty, so World::FindObject handles any later ".."
    // itself.
    target.path_ = std::string(text);
  }
  return target;
}

GameObject* Target::ResolveBase(engine::World& world, std::string* problem) const {
  switch (base_) {
    case Base::Path:
      if (GameObject* found = world.FindObject(path_)) return found;
      *problem = text_ + ": no such object";
      return nullptr;
    case Base::Name:
      if (GameObject* found = GameObject::Find(name_).get()) return found;
      *problem = fmt::format("{}: no active object named \"{}\"", text_, name_);
      return nullptr;
    case Base::Owner:
      if (engine::Component* c = owner_->Find(world)) return &c->gameObject();
      *problem = fmt::format("{}: no live {}", text_, type_->name);
      return nullptr;
    case Base::Field: {
      std::string why;
      engine::reflect::Slot slot = locator_->Locate(world, &why);
      if (!slot.address) {
        *problem = text_ + ": " + why;
        return nullptr;
      }
      // The field may hold an object or a component; Referent gives the object in both cases.
      GameObject* object = slot.type->Referent(slot.address);
      if (!engine::IsAlive(object)) {
        *problem = fmt::format("{}: {}.{} is none", text_, type_->name, field_);
        return nullptr;
      }
      return object;
    }
  }
  return nullptr;
}

GameObject* Target::FollowSteps(GameObject* object, std::string* problem) const {
  // A null object from ResolveBase skips the loop, so the message already in *problem survives. A
  // failed step ends the loop in the same way.
  for (std::size_t i = 0; object && i < steps_.size(); ++i) {
    const std::string& step = steps_[i];
    GameObject* next = step == ".." ? object->parent().get() : object->FindChild(step).get();
    if (!next) {
      *problem = step == ".." ? fmt::format("{}: \"{}\" has no parent", text_, object->name())
                              : fmt::format("{}: \"{}\" has no child \"{}\"", text_, object->name(), step);
    }
    object = next;
  }
  return object;
}

GameObject* Target::ResolveAfresh(engine::World& world, std::string* problem) const {
  return FollowSteps(ResolveBase(world, problem), problem);
}

GameObject* Target::Resolve(engine::World& world, std::string* problem) const {
  // A field's value and an object's active state change without the shape: those bases resolve
  // every time (the field's component is kept by its locator).
  if (base_ != Base::Path && base_ != Base::Owner) return ResolveAfresh(world, problem);
  // A hit returns without a search and leaves *problem as it was.
  if (stamp_ == world.shapeStamp()) return found_;
  GameObject* object = ResolveAfresh(world, problem);
  stamp_ = object ? world.shapeStamp() : 0;
  found_ = object;
  return object;
}

}  // namespace runner
