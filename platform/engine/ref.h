// A reference to a scene object or component that knows when its target is gone: once the
// object is destroyed every Ref to it reads as missing, and dereferencing it raises the
// platform's null-reference error instead of touching freed memory.
#pragma once

#include <memory>
#include <type_traits>

#include "errors.h"

namespace engine {

class GameObject;
class Component;

bool IsAlive(const GameObject* object);
bool IsAlive(const Component* component);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& target) : target_(target), raw_(target.get()) {}
  // From a live raw pointer (for example `this`); nullptr gives an empty Ref.
  Ref(T* target) {
    if (!target) return;
    if constexpr (std::is_same_v<decltype(target->weak_from_this()), std::weak_ptr<T>>) {
      // A copy of the target's own weak reference, without taking and dropping an owning one
      // (parents are looked up so many times a frame).
      target_ = target->weak_from_this();
      if (target_.expired()) throw std::bad_weak_ptr();  // as shared_from_this would
    } else {
      target_ = std::static_pointer_cast<T>(target->shared_from_this());
    }
    raw_ = target;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : target_(other.weak()), raw_(other.raw_) {}

  // The target, or nullptr when it never was set or has been destroyed.
  T* get() const {
    // While the owner holds the target its pointer stays good: no lock, which would take and
    // drop an owning reference on every read (Refs are read many times a frame).
    if (!raw_ || target_.expired()) return nullptr;
    return IsAlive(raw_) ? raw_ : nullptr;
  }
  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }
  T& checked() const {
    T* raw = get();
    if (!raw) throw NullReferenceError();
    return *raw;
  }
  explicit operator bool() const { return get() != nullptr; }
  const std::weak_ptr<T>& weak() const { return target_; }
  void reset() {
    target_.reset();
    raw_ = nullptr;
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return get() == other.get();
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  std::weak_ptr<T> target_;
  T* raw_ = nullptr;  // what target_ points to
};

// Downcast with a live check, like a typed GetComponent on a component reference.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& from) {
  U* raw = from.get();
  T* cast = dynamic_cast<T*>(raw);
  return cast ? Ref<T>(cast) : Ref<T>();
}

}  // namespace engine
