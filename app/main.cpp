// The sitework program: the game in a window, or headless on a virtual clock playing a scenario.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/runner/command_line.h"
#include "app/runner/extensions.h"
#include "app/runner/front_end.h"
#include "app/runner/probe.h"
#include "app/runner/run.h"
#include "app/runner/scenario.h"
#include "game/register.h"
#include "platform/engine/engine.h"
#include "platform/physics/bullet_physics.h"
#include "platform/scene/scene_loader.h"

#if defined(SITEWORK_HAS_DESKTOP) && __has_include("app/desktop/desktop_front_end.h")
#include "app/desktop/desktop_front_end.h"
#define SITEWORK_WINDOW 1
#endif

namespace {

int BadInput(std::string_view message) {
  std::fprintf(stderr, "sitework: %.*s\n", static_cast<int>(message.size()), message.data());
  return 2;
}

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The desktop front end, or nullptr with the reason there is none.
std::unique_ptr<runner::FrontEnd> OpenWindow(const runner::FrontEndOptions& options, std::string* why) {
  if (!HasDisplay()) {
    *why = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); use --headless or --scenario FILE";
    return nullptr;
  }
#ifdef SITEWORK_WINDOW
  return desktop::CreateFrontEnd(options, why);
#else
  (void)options;
  *why = "this build has no desktop front end; use --headless or --scenario FILE";
  return nullptr;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  runner::CommandLine options;
  try {
    options = runner::ParseCommandLine(args);
  } catch (const runner::UsageError& e) {
    return BadInput(e.what());
  }
  using Mode = runner::CommandLine::Mode;
  if (options.mode == Mode::Help) {
    std::fputs(runner::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.mode == Mode::Version) {
    std::printf("sitework %s\n", SITEWORK_VERSION);
    return 0;
  }

  game::RegisterAll(engine::reflect::Registry::Global());
  runner::RegisterScenarioProbe(engine::reflect::Registry::Global());
  runner::Extensions extensions;
  runner::RegisterAllExtensions(extensions);

  std::unique_ptr<runner::FrontEnd> frontEnd;
  if (options.mode == Mode::Desktop || options.mode == Mode::Window) {
    std::string why;
    runner::FrontEndOptions windowOptions{options.mode == Mode::Window, options.fps, options.benchFrames};
    if (options.screenGiven) {
      windowOptions.screenWidth = options.screenWidth;
      windowOptions.screenHeight = options.screenHeight;
    }
    frontEnd = OpenWindow(windowOptions, &why);
    if (!frontEnd) return BadInput(why);
  }

  const std::string scenesDir = options.scenesDir.value_or(SITEWORK_SOURCE_DIR "/scenes");
  // Everything is read and checked before the first frame: the scenario, the scenes, the folders.
  runner::Scenario scenario;
  std::vector<engine::SceneDefinition> scenes;
  std::string dataDir;
  try {
    if (options.mode != Mode::Desktop)
      scenario = runner::LoadScenarioFile(options.scenario.value_or(scenesDir + "/demo.scn"), extensions);
    scenes = engine::scene::LoadBuildList(scenesDir + "/build.json");
    if (scenes.empty()) return BadInput(scenesDir + "/build.json: the build list names no scene");
    dataDir = options.dataDir.value_or(runner::DefaultDataDir());
    runner::EnsureDataDir(dataDir);
  } catch (const std::exception& e) {
    return BadInput(e.what());
  }

  engine::World world;
  world.SetBuildList(std::move(scenes));
  world.SetPhysics(engine::physics::CreatePhysicsBackend());
  try {
    world.SetStore(engine::OpenSqliteStore(dataDir + "/settings.db"));
  } catch (const std::exception& e) {
    return BadInput(fmt::format("{}/settings.db: {}", dataDir, e.what()));
  }

  // Headless, the screen is the one asked for; a window reports its own size every frame.
  world.device().screenWidth = options.screenWidth;
  world.device().screenHeight = options.screenHeight;
  runner::Output output(stdout);
  engine::RealClock realClock;
  if (frontEnd) frontEnd->Attach(world);
  runner::RunOptions runOptions;
  runOptions.fps = options.fps;
  runOptions.seed = options.seed;
  runOptions.frontEnd = frontEnd.get();
  runOptions.adsFile = options.adsFile.value_or("");
  runOptions.dataDir = dataDir;
  if (options.mode == Mode::Desktop) runOptions.realClock = &realClock;
  runner::Run run(world, output, extensions, std::move(runOptions));
  try {
    return options.mode == Mode::Desktop ? run.PlayInteractive() : run.Play(scenario);
  } catch (const runner::RunConfigError& e) {
    output.Flush();
    return BadInput(e.what());
  }
}
