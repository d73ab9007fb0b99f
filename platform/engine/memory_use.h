// What the subsystems hold, as each counts it, for a front end's memory report (the page's
// window.sitework.memory()): a subsystem keeps a MemorySource for as long as it holds memory,
// and its function is called only when a report is made.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class MemoryKind {
  Heap,      // the program's own heap (malloc, new)
  Graphics,  // buffers and textures the GL holds for the program
};

struct MemoryFigure {
  MemoryKind kind = MemoryKind::Heap;
  std::string owner;
  long long bytes = 0;
};

class MemorySource {
 public:
  MemorySource(MemoryKind kind, std::string owner, std::function<long long()> bytes);
  ~MemorySource();
  MemorySource(const MemorySource&) = delete;
  MemorySource& operator=(const MemorySource&) = delete;

 private:
  friend std::vector<MemoryFigure> MemoryUse();
  MemoryKind kind_;
  std::string owner_;
  std::function<long long()> bytes_;
};

// Every live source's figure, those of one kind and owner summed, in the order the owners first
// appeared.
std::vector<MemoryFigure> MemoryUse();

}  // namespace engine
