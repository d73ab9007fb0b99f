// Runs scenario text in-process on the runner's test scenes (tests/scenes/runner) and keeps
// the records.
#pragma once

#include <string>
#include <string_view>

#include "app/runner/extensions.h"
#include "app/runner/output.h"
#include "app/runner/probe.h"
#include "app/runner/run.h"
#include "app/runner/scenario.h"
#include "game/register.h"
#include "platform/scene/scene_loader.h"
#include "support/game_registry.h"

namespace runner_test {

// Parses scenario text under the name test.scn, plays it in a new world set up with the game
// registry and the test build list, and returns the status with the records. The longer Play uses
// extensions its caller has already filled, while the shorter one registers the standard set. Text
// that cannot be read throws before a world exists.
struct Played {
  int status = 0;
  std::string out;
};

inline runner::Scenario Read(std::string_view text, const runner::Extensions& extensions) {
  return runner::ParseScenario(text, "test.scn", extensions, test_support::GameRegistry());
}

inline Played Play(std::string_view text, const runner::Extensions& extensions, runner::RunOptions options = {}) {
  runner::Scenario scenario = Read(text, extensions);
  engine::World world;
  world.SetRegistry(test_support::GameRegistry());
  world.SetBuildList(engine::scene::LoadBuildList(test_support::GameRegistry(),
                                                  SITEWORK_SOURCE_DIR "/tests/scenes/runner/build.json"));
  runner::Output output;
  Played played;
  {
    // The inner scope destroys the run first, so a record written during its destruction would
    // still be in the copied text.
    runner::Run run(world, output, extensions, std::move(options));
    played.status = run.Play(scenario);
  }
  played.out = output.text();
  return played;
}

inline Played Play(std::string_view text) {
  runner::Extensions extensions;
  runner::RegisterAllExtensions(extensions);
  return Play(text, extensions);
}

}  // namespace runner_test
