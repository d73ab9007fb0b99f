// The registry of a test program that plays the game: filled once, on first use, with the
// engine's, the vehicle package's and the game's types and the scenario probe, as the program
// fills its own. Tests hand it to their worlds, scene readers and scenario readers.
#pragma once

#include "app/runner/probe.h"
#include "game/register.h"
#include "platform/engine/reflect.h"

namespace test_support {

inline engine::reflect::Registry& GameRegistry() {
  static engine::reflect::Registry registry;
  static const bool filled = [] {
    game::RegisterAll(registry);
    runner::RegisterScenarioProbe(registry);
    return true;
  }();
  (void)filled;
  return registry;
}

}  // namespace test_support
