// Scene objects: a name, a tag, an own active switch, a transform, components and children.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "arena.h"
#include "ref.h"

namespace engine {

class Component;
class Transform;
class World;
// One entry of a per-frame list: a component and the loop made for its type. The loop calls
// the callback directly (no virtual call, inlined where the type's code is) on this entry and on
// the entries after it of the same type, and returns the index where it stopped.
struct FrameEntry;
using FrameRun = std::size_t (*)(std::vector<FrameEntry>& list, std::size_t at);
struct FrameEntry {
  Component* component;
  FrameRun run;
};
// The loops of a type's per-frame callbacks; null where the type does not override one, so an
// object without an Update costs nothing per frame.
struct FrameRuns {
  FrameRun update = nullptr, lateUpdate = nullptr, fixedUpdate = nullptr;
};

template <class T>
constexpr FrameRuns FrameRunsOf();  // in frame_loop.h

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Switching an object on creates (first time), enables and schedules the start of its
  // components and those of its active children; switching it off disables them and ends
  // the routines running on them.
  void SetActive(bool active);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }

  Ref<GameObject> parent() const { return Ref<GameObject>(parent_); }
  std::size_t childCount() const { return children_.size(); }
  // The child at index; outside the children it is the platform's index error.
  Ref<GameObject> GetChild(long long index) const;
  Ref<GameObject> FindChild(std::string_view name) const;
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  // Moves this object under parent (nullptr: a root of its scene), keeping its world pose.
  void SetParent(GameObject* parent, bool worldPositionStays = true);

  template <class T>
  Ref<T> GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && IsAlive(t)) return Ref<T>(t);
    return {};
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> found;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && IsAlive(t)) found.emplace_back(t);
    return found;
  }
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T, class... Args>
  Ref<T> AddComponent(Args&&... args) {
    auto component =
        std::allocate_shared<T>(arena::Allocator<T, arena::Kind::Components>{}, std::forward<Args>(args)...);
    T* raw = component.get();
    static constexpr FrameRuns kRuns = FrameRunsOf<T>();
    Attach(std::move(component), kRuns);
    return Ref<T>(raw);
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // True once Destroy has been called; the object reads as missing from the end of that frame.
  bool destroyRequested() const { return destroyRequested_; }
  bool destroyed() const { return destroyed_; }
  bool kept() const;
  World& world() const { return world_; }

  // The first active object with this name or tag: the active scene first, then kept objects.
  static Ref<GameObject> Find(std::string_view name);
  static Ref<GameObject> FindWithTag(std::string_view tag);
  static std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag);
  // Destroys the object (with its children) or component at the end of the current frame.
  static void Destroy(const Ref<GameObject>& object);
  static void Destroy(const Ref<Component>& component);
  // Keeps this root object (and its children) across scene loads.
  static void DontDestroyOnLoad(const Ref<GameObject>& object);

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  void Attach(std::shared_ptr<Component> component, const FrameRuns& runs);
  void RefreshActive(bool parentActive);

  World& world_;
  Transform* transform_ = nullptr;  // always components_[0]; near the top: read every frame
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  bool keptRoot_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_)
    if (auto found = GetComponent<T>()) return found;
  for (auto& child : children_)
    if (auto found = child->GetComponentInChildren<T>(includeInactive)) return found;
  return {};
}

}  // namespace engine
