/*
 * Accounts for the module's memory as JSON. Start-up code calls MarkStartUp after a step to append
 * a heap snapshot to one shared list. sitework_memory later combines those marks with a fresh heap
 * reading and the engine's per-owner figures.
 */
#include "app/web/page_memory.h"

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/engine/memory_use.h"

// Only the address of this symbol has meaning; its value is never read.
extern "C" unsigned char __heap_base;  // where the linker ends static data and the stack

namespace page {
namespace {

struct Mark {
  std::string step;
  HeapFigures heap;
};

std::vector<Mark>& Marks() {
  static std::vector<Mark> marks;
  return marks;
}

// Going through the unsigned type keeps addresses above 2 GB positive in the signed result.
long long Address(const void* p) { return static_cast<long long>(reinterpret_cast<std::uintptr_t>(p)); }

// The figures of one kind by owner, with their total.
nlohmann::json Owners(const std::vector<engine::MemoryFigure>& figures, engine::MemoryKind kind, long long* total) {
  // Starting from an object makes a kind with no figures print as {} rather than null.
  nlohmann::json out = nlohmann::json::object();
  *total = 0;
  for (const engine::MemoryFigure& f : figures)
    if (f.kind == kind) {
      out[f.owner] = f.bytes;
      *total += f.bytes;
    }
  return out;
}

nlohmann::json HeapJson(const HeapFigures& heap) {
  return {{"reach", heap.reach}, {"in-use", heap.inUse}, {"free", heap.free}};
}

}  // namespace

HeapFigures Heap() {
  struct mallinfo info = mallinfo();
  HeapFigures heap;
  // The break less the heap's base: a break at 200000 over a base of 70000 gives a reach of
  // 130000.
  heap.reach = Address(sbrk(0)) - Address(&__heap_base);
  heap.inUse = static_cast<long long>(info.uordblks);
  heap.free = static_cast<long long>(info.fordblks);
  return heap;
}

// Braces evaluate left to right, so the name's copy precedes the reading, while any growth of the
// list shows only in later ones.
void MarkStartUp(std::string_view step) { Marks().push_back({std::string(step), Heap()}); }

std::string MemoryReportJson() {
  std::vector<engine::MemoryFigure> figures = engine::MemoryUse();
  nlohmann::json startUp = nlohmann::json::array();
  for (const Mark& mark : Marks()) startUp.push_back({{"step", mark.step}, {"heap", HeapJson(mark.heap)}});
  long long ownersTotal = 0, graphicsTotal = 0;
  nlohmann::json owners = Owners(figures, engine::MemoryKind::Heap, &ownersTotal);
  nlohmann::json graphics = Owners(figures, engine::MemoryKind::Graphics, &graphicsTotal);
  nlohmann::json report = {
      {"wasm-memory", static_cast<long long>(emscripten_get_heap_size())},
      {"static-and-stack", Address(&__heap_base)},
      {"heap", HeapJson(Heap())},
      {"start-up", startUp},
      {"owners", owners},
      {"owners-total", ownersTotal},
      {"graphics", graphics},
      {"graphics-total", graphicsTotal},
  };
  return report.dump();
}

}  // namespace page

// The account of window.sitework.memory(): valid until the next call (the page copies it at once).
extern "C" EMSCRIPTEN_KEEPALIVE const char* sitework_memory() {
  static std::string answer;
  answer = page::MemoryReportJson();
  return answer.c_str();
}
