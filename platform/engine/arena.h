// Memory for scene objects and components, handed out in creation order from large chunks.
// A frame walks its objects in creation order; from general-purpose memory (holed by a scene
// file's parse) they land anywhere, and each one the frame visits is a wait on main memory.
// From chunks they sit side by side: objects, transforms and other components each in their own.
//
// Addresses are stable (nothing moves). A chunk is released when everything carved from it is:
// a control block that a weak reference keeps after the world has gone keeps its chunk, and a
// chunk's free space is not reused before then (scenes are built and dropped whole).
#pragma once

#include <cstddef>
#include <new>

namespace engine::arena {

enum class Kind { Objects, Transforms, Components };

// The largest piece a chunk hands out; bigger ones come from operator new.
constexpr std::size_t kLargest = 2048;

void* Allocate(Kind kind, std::size_t bytes, std::size_t align);
void Release(void* piece, std::size_t bytes);

// An allocator for std::allocate_shared: the object and its control block in one piece.
template <class T, Kind K>
struct Allocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = Allocator<U, K>;
  };
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U, K>&) {}

  static constexpr bool kChunked = sizeof(T) <= kLargest && alignof(T) <= alignof(std::max_align_t);
  T* allocate(std::size_t n) {
    if (kChunked && n == 1) return static_cast<T*>(Allocate(K, sizeof(T), alignof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
  }
  void deallocate(T* p, std::size_t n) {
    if (kChunked && n == 1)
      Release(p, sizeof(T));
    else
      ::operator delete(p, std::align_val_t(alignof(T)));
  }
  template <class U>
  bool operator==(const Allocator<U, K>&) const {
    return true;
  }
};

}  // namespace engine::arena
