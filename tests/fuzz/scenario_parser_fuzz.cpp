// Feeds arbitrary text to the scenario reader: it must either read it or refuse it with a
// ScenarioError, never crash, hang or throw anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/runner/extensions.h"
#include "app/runner/probe.h"
#include "app/runner/scenario.h"
#include "game/register.h"

namespace {

// The fuzzer's registry, filled once.
engine::reflect::Registry& Types() {
  static engine::reflect::Registry* registry = [] {
    auto* made = new engine::reflect::Registry;
    game::RegisterAll(*made);
    runner::RegisterScenarioProbe(*made);
    return made;
  }();
  return *registry;
}

const runner::Extensions& Language() {
  static const runner::Extensions* extensions = [] {
    auto* made = new runner::Extensions;
    runner::RegisterAllExtensions(*made);
    return made;
  }();
  return *extensions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    runner::ParseScenario(text, "fuzz.scn", Language(), Types());
  } catch (const runner::ScenarioError&) {}
  return 0;
}
