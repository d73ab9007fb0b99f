/*
 * Keeps one process-wide list of live memory sources and adds up their byte counts on request. A
 * source enters the list at the end of its construction and leaves at the start of its
 * destruction. One mutex covers both and the report, so a report never calls a source that is half
 * built or half gone.
 */
#include "platform/engine/memory_use.h"

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

// Sources come and go on the threads that own them (the store on its own where there are threads).
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<MemorySource*>& Sources() {
  // Built on first use, so a source that is itself a static object can register during start-up.
  static std::vector<MemorySource*> sources;
  return sources;
}

}  // namespace

MemorySource::MemorySource(MemoryKind kind, std::string owner, std::function<long long()> bytes)
    : kind_(kind), owner_(std::move(owner)), bytes_(std::move(bytes)) {
  std::lock_guard<std::mutex> hold(Lock());
  Sources().push_back(this);
}

MemorySource::~MemorySource() {
  std::lock_guard<std::mutex> hold(Lock());
  std::erase(Sources(), this);
}

std::vector<MemoryFigure> MemoryUse() {
  std::lock_guard<std::mutex> hold(Lock());
  std::vector<MemoryFigure> figures;
  for (const MemorySource* source : Sources()) {
    auto same = [&](const MemoryFigure& f) { return f.kind == source->kind_ && f.owner == source->owner_; };
    auto it = std::find_if(figures.begin(), figures.end(), same);
    if (it == figures.end()) it = figures.insert(figures.end(), {source->kind_, source->owner_, 0});
    // Runs with the lock held, and the mutex is not recursive: the function must not create or
    // destroy a MemorySource or call MemoryUse. Two sources of one kind and owner giving 100 and
    // 50 end as one figure of 150.
    it->bytes += source->bytes_();
  }
  return figures;
}

}  // namespace engine
