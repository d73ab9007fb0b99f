// The registry: the component types a program registers, their fields and operations.
#include "reflect.h"

#include <fmt/format.h>

namespace engine::reflect {

// Replacing assigns into the existing element, so its address holds. A new name is appended, which
// can move the whole vector and invalidate pointers taken earlier.
void PutField(std::vector<Field>& fields, Field field) {
  for (Field& existing : fields)
    if (existing.name == field.name) {
      existing = std::move(field);
      return;
    }
  fields.push_back(std::move(field));
}

// Name and argument count together identify an operation, so two overloads with one parameter each
// replace one another whatever their types.
void PutMethod(std::vector<Method>& methods, Method method) {
  for (Method& existing : methods)
    if (existing.name == method.name && existing.parameters.size() == method.parameters.size()) {
      existing = std::move(method);
      return;
    }
  methods.push_back(std::move(method));
}

TypeInfo& Registry::Add(std::string name, std::type_index type) {
  if (auto it = byName_.find(name); it != byName_.end()) {
    if (it->second->type != type)
      throw std::logic_error(fmt::format("two component types registered under the name '{}'", name));
    // The same name and type again yields the existing entry, which the builder then updates in
    // place.
    return *it->second;
  }
  if (byType_.count(type))
    throw std::logic_error(fmt::format("'{}' is already registered as '{}'", name, byType_.at(type)->name));
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  // The TypeInfo lives on the heap, so this reference and the pointers in both maps stay good as
  // types_ grows.
  TypeInfo& added = *info;
  types_.push_back(std::move(info));
  byName_.emplace(std::move(name), &added);
  byType_.emplace(type, &added);
  return added;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// An exact match on the dynamic type wins. Failing that, each registered type that accepts the
// component is ranked by the length of its base chain: for an unregistered class derived from
// BoxCollider, Collider scores 0 and BoxCollider 1, so BoxCollider is returned. Equal depths keep
// the earlier registration.
const TypeInfo* Registry::Of(const engine::Component& component) const {
  if (const TypeInfo* exact = Find(std::type_index(typeid(component)))) return exact;
  // An unregistered type derived from registered ones: the most specific of those.
  const TypeInfo* best = nullptr;
  // Below zero so that a matching type with no base, at depth 0, can still be chosen.
  int bestDepth = -1;
  for (auto& info : types_) {
    if (!info->is || !info->is(component)) continue;
    int depth = 0;
    for (const TypeInfo* t = info->base; t; t = t->base) ++depth;
    if (depth > bestDepth) {
      best = info.get();
      bestDepth = depth;
    }
  }
  return best;
}

}  // namespace engine::reflect
