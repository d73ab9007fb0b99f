#include "arena.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SW_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SW_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SW_POISON(p, n) ((void)(p), (void)(n))
#define SW_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::arena {
namespace {

// Chunks are aligned to their size, so a piece finds its chunk's header by masking its address.
// Small enough that the few pieces a weak reference outlives its scene with (a static instance
// reference) pin little memory: 64 KB chunks raised the playthrough's peak by a fifth.
constexpr std::size_t kChunkBytes = 16 * 1024;

struct alignas(std::max_align_t) Header {
  // One count per piece handed out, and one while the chunk is still being filled. Atomic: a
  // piece may be released by another thread (the last weak reference to a component, say).
  std::atomic<std::size_t> refs{1};
};

void Drop(Header* chunk) {
  if (chunk->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    chunk->~Header();
    std::free(chunk);
  }
}

// The chunk a thread is filling, one per kind: a frame's walk over components reads each one's
// transform, and two dense streams (transforms, components) cost less than one that also drags
// in the transforms' world matrices and the objects' names and lists between them.
struct Filling {
  Header* chunk = nullptr;
  std::size_t used = 0;
  ~Filling() {
    if (chunk) Drop(chunk);
  }
};

thread_local Filling filling[3];

Header* NewChunk() {
  void* memory = std::aligned_alloc(kChunkBytes, kChunkBytes);
  if (!memory) throw std::bad_alloc();
  auto* chunk = new (memory) Header;
  SW_POISON(reinterpret_cast<char*>(memory) + sizeof(Header), kChunkBytes - sizeof(Header));
  return chunk;
}

}  // namespace

void* Allocate(Kind kind, std::size_t bytes, std::size_t align) {
  Filling& f = filling[static_cast<int>(kind)];
  std::size_t at = f.chunk ? (f.used + align - 1) & ~(align - 1) : kChunkBytes;
  if (at + bytes > kChunkBytes) {
    Header* fresh = NewChunk();
    if (f.chunk) Drop(f.chunk);
    f.chunk = fresh;
    at = (sizeof(Header) + align - 1) & ~(align - 1);
  }
  f.used = at + bytes;
  f.chunk->refs.fetch_add(1, std::memory_order_relaxed);
  char* piece = reinterpret_cast<char*>(f.chunk) + at;
  SW_UNPOISON(piece, bytes);
  return piece;
}

void Release(void* piece, std::size_t bytes) {
  SW_POISON(piece, bytes);
  auto address = reinterpret_cast<std::uintptr_t>(piece);
  Drop(reinterpret_cast<Header*>(address & ~(kChunkBytes - 1)));
}

}  // namespace engine::arena
