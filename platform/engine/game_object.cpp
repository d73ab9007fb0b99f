/*
 * Builds game objects, moves them in the hierarchy and looks them up. An object changes its own
 * flags and links, then tells its World, which does the attaching, detaching and destroying.
 * Searches by name or tag walk the current World's objects and consider only those active in the
 * hierarchy, while destruction and keeping go to the World the object belongs to.
 */
#include "game_object.h"

#include "component.h"
#include "log.h"
#include "transform.h"
#include "world.h"

namespace engine {

bool IsAlive(const GameObject* object) { return object && !object->destroyed(); }

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {
  auto transform = std::allocate_shared<Transform>(arena::Allocator<Transform, arena::Kind::Transforms>{});
  // The transform is wired by hand and does not pass through Attach(), so the World gets no
  // OnComponentAttached call for it. It is the first entry in components_.
  transform->object_ = this;
  transform->transform_ = transform.get();
  transform->awoken_ = true;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  world_.OnActiveChanged(*this);
}

Ref<GameObject> GameObject::GetChild(long long index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= children_.size())
    throw IndexError("Transform child out of bounds");
  return Ref<GameObject>(children_[static_cast<std::size_t>(index)]);
}

Ref<GameObject> GameObject::FindChild(std::string_view name) const {
  // Destroyed children can still be in the list, so they are skipped by their flag.
  for (auto& child : children_)
    if (!child->destroyed_ && child->name_ == name) return Ref<GameObject>(child);
  return {};
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (auto* p = parent; p; p = p->parent_)
    if (p == this) return;  // cannot move an object under its own child
  // Read before the parent changes, since the pose is put back afterwards when worldPositionStays
  // is set.
  glm::vec3 position = transform_->position();
  glm::quat rotation = transform_->rotation();
  // Keeps the object alive between Detach and AttachTo, whoever else owns it.
  auto self = shared_from_this();
  world_.Detach(*this);
  parent_ = parent;
  world_.AttachTo(self, parent);
  transform_->Changed();
  if (worldPositionStays) {
    transform_->SetPosition(position);
    transform_->SetRotation(rotation);
  }
  // A new parent can change whether the object is active in the hierarchy, even though its own
  // flag is untouched.
  world_.OnActiveChanged(*this);
}

void GameObject::Attach(std::shared_ptr<Component> component, const FrameRuns& runs) {
  // The back pointers are set before the World is told, so it receives a component that already
  // knows its object and transform.
  component->object_ = this;
  component->transform_ = transform_;
  components_.push_back(component);
  world_.ShapeChanged();
  world_.OnComponentAttached(*component, runs);
}

bool GameObject::kept() const {
  // Only the root's flag counts, so a child is kept or dropped together with its whole tree.
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->keptRoot_;
}

Ref<GameObject> GameObject::Find(std::string_view name) {
  Ref<GameObject> found;
  World::Current().ForEachObject([&](GameObject& o) {
    if (o.activeInHierarchy_ && o.name_ == name) {
      found = Ref<GameObject>(&o);
      // Returning false ends the walk at the first match; FindGameObjectsWithTag returns true
      // throughout to gather them all.
      return false;
    }
    return true;
  });
  return found;
}

Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
  Ref<GameObject> found;
  World::Current().ForEachObject([&](GameObject& o) {
    if (o.activeInHierarchy_ && o.tag_ == tag) {
      found = Ref<GameObject>(&o);
      return false;
    }
    return true;
  });
  return found;
}

std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<Ref<GameObject>> found;
  World::Current().ForEachObject([&](GameObject& o) {
    if (o.activeInHierarchy_ && o.tag_ == tag) found.emplace_back(&o);
    return true;
  });
  return found;
}

void GameObject::Destroy(const Ref<GameObject>& object) {
  // An empty reference is ignored. This only files a request with the World.
  if (auto* o = object.get()) o->world_.RequestDestroy(*o);
}

void GameObject::Destroy(const Ref<Component>& component) {
  if (auto* c = component.get()) c->gameObject().world_.RequestDestroy(*c);
}

void GameObject::DontDestroyOnLoad(const Ref<GameObject>& object) {
  if (auto* o = object.get()) o->world_.Keep(*o);
}

}  // namespace engine
