// What the page's memory holds, by owner, for window.sitework.memory(): the WebAssembly memory
// (static data and stack, the heap's reach and what malloc has in use), the heap's reach after
// each step of the start-up (the memory never shrinks, so a peak there stays for the page's
// life), and what the live subsystems say they hold on the heap and in the graphics memory
// (engine/memory_use.h). Nothing is counted until the page asks.
#pragma once

#include <string>
#include <string_view>

namespace page {

// The heap as malloc has it now: its reach (everything below has been touched at some point),
// the bytes in use and those free inside it.
struct HeapFigures {
  long long reach = 0, inUse = 0, free = 0;
};
HeapFigures Heap();

// Notes the heap after a step of the start-up.
void MarkStartUp(std::string_view step);

// The account as one JSON object (see docs/web.md).
std::string MemoryReportJson();

}  // namespace page
