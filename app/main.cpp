// The sitework program: the game in a window, or headless on a virtual clock playing a scenario.
// Built twice: `sitework` itself links no desktop library and hands window runs to
// `sitework-window` (the same program with the window front end), so a headless start binds
// only what a headless run uses.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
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
#include "platform/engine/input_file.h"
#include "platform/engine/std_compat.h"
#include "platform/engine/store_lock.h"
#include "platform/physics/bullet_physics.h"
#include "platform/scene/scene_loader.h"

#ifdef SITEWORK_WINDOW
#include "app/desktop/desktop_front_end.h"
#endif

namespace {

int BadInput(std::string_view message) {
  // Escaped: a message may quote input, and no byte of it may act on the terminal or cut the line.
  std::string line = "sitework: " + engine::Printable(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return 2;
}

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The folder holding this program's binary.
std::filesystem::path ProgramDir() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

// The game's scenes: beside an installed program (share/sitework/scenes under its prefix),
// else those of the source tree it was built from.
std::string DefaultScenesDir() {
  std::filesystem::path dir = ProgramDir();
  if (!dir.empty()) {
    std::filesystem::path installed = (dir / SITEWORK_SCENES_FROM_BINARY).lexically_normal();
    std::error_code error;
    if (std::filesystem::is_regular_file(installed / "build.json", error)) return installed.string();
  }
  return SITEWORK_SOURCE_DIR "/scenes";
}

#ifdef SITEWORK_WINDOW
// The desktop front end, or nullptr with the reason there is none.
std::unique_ptr<runner::FrontEnd> OpenWindow(const runner::FrontEndOptions& options, std::string* why) {
  if (!HasDisplay()) {
    *why = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); use --headless or --scenario FILE";
    return nullptr;
  }
  return desktop::CreateFrontEnd(options, why);
}
#else
// Hands a window run to the window program with the same arguments; returns only when it cannot.
int RunWindowProgram(char** argv) {
  if (!HasDisplay())
    return BadInput(
        "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); use --headless or --scenario FILE");
  std::filesystem::path dir = ProgramDir();
  for (const char* candidate : {"sitework-window", SITEWORK_WINDOW_FROM_BINARY}) {
    if (dir.empty()) break;
    std::filesystem::path program = (dir / candidate).lexically_normal();
    if (access(program.c_str(), X_OK) != 0) continue;
    execv(program.c_str(), argv);
    return BadInput(fmt::format("cannot start {}: {}", program.string(), std::strerror(errno)));
  }
  return BadInput("this build has no desktop front end; use --headless or --scenario FILE");
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  runner::CommandLine options;
  try {
    options = runner::ParseCommandLine(args);
  } catch (const runner::UsageError& e) {
    return BadInput(e.what());
  }
  if (auto answered = runner::AnswerWithoutRunning(options, SITEWORK_VERSION)) return *answered;
  using Mode = runner::CommandLine::Mode;

  const bool windowed = options.mode == Mode::Desktop || options.mode == Mode::Window;
#ifndef SITEWORK_WINDOW
  if (windowed) return RunWindowProgram(argv);
#endif

  // The program's one registry: the world, the scene reader and the scenario reader are given it.
  engine::reflect::Registry& registry = engine::reflect::Registry::Global();
  game::RegisterAll(registry);
  runner::RegisterScenarioProbe(registry);
  runner::Extensions extensions;
  runner::RegisterAllExtensions(extensions);

  const std::string scenesDir = options.scenesDir.value_or(DefaultScenesDir());
  // Everything is read and checked before the first frame: the scenario, the scenes, the folders.
  // Reading and checking the scene files is most of a headless start, so it runs on a thread of
  // its own while the world, its text measure and the physics are set up; its errors still come
  // after the scenario's, as they did when it ran in line.
  // Where there are no threads (the WebAssembly build), they are read later, in line.
  auto scenesLoading = std::async(compat::launch_aside, [&registry, buildList = scenesDir + "/build.json"] {
    return engine::scene::LoadBuildList(registry, buildList);
  });
  engine::DataFolderLockResult folderLock;     // outlives the world and its store
  std::unique_ptr<runner::FrontEnd> frontEnd;  // outlives the world, as the ads it shows do
  engine::World world;
  world.SetRegistry(registry);
  world.SetPhysics(engine::physics::CreatePhysicsBackend());
  runner::Scenario scenario;
  std::vector<engine::SceneDefinition> scenes;
  std::string dataDir;
  try {
    if (options.mode != Mode::Desktop)
      scenario = runner::LoadScenarioFile(options.scenario.value_or(scenesDir + "/demo.scn"), extensions, registry);
    scenes = scenesLoading.get();
    if (scenes.empty()) return BadInput(scenesDir + "/build.json: the build list names no scene");
    // The data folder is touched only once the scenario and the scenes are known to be good: a
    // run that never starts creates nothing and moves no damaged store aside.
    dataDir = options.dataDir.value_or(runner::DefaultDataDir());
    runner::EnsureDataDir(dataDir);
  } catch (const std::exception& e) {
    return BadInput(e.what());
  }

  // One game per data folder, for the whole session: taken before a window opens or the store is
  // read, and released after the world and its store are gone.
  folderLock = engine::LockDataFolder(dataDir);
  using LockState = engine::DataFolderLockResult::State;
  if (folderLock.state == LockState::HeldElsewhere) return BadInput(folderLock.why);
  if (folderLock.state == LockState::NoLock && !folderLock.why.empty())
    std::fprintf(stderr, "sitework: warning: the data folder is not locked (%s); run one game on it at a time\n",
                 engine::Printable(folderLock.why).c_str());
  std::unique_ptr<engine::Store> store;
  try {
    store = engine::OpenSqliteStore(dataDir + "/settings.db");
  } catch (const std::exception& e) {
    return BadInput(fmt::format("{}/settings.db: {}", dataDir, e.what()));
  }

#ifdef SITEWORK_WINDOW
  if (windowed) {
    std::string why;
    runner::FrontEndOptions windowOptions;
    windowOptions.scripted = options.mode == Mode::Window;
    windowOptions.fps = options.fps;
    windowOptions.benchFrames = options.benchFrames;
    if (options.screenGiven) {
      windowOptions.screenWidth = options.screenWidth;
      windowOptions.screenHeight = options.screenHeight;
    }
    windowOptions.dataDir = dataDir;
    frontEnd = OpenWindow(windowOptions, &why);
    if (!frontEnd) return BadInput(why);
  }
#endif

  world.SetBuildList(std::move(scenes));
  world.SetStore(std::move(store));

  // Headless, the screen is the one asked for; a window reports its own size every frame.
  world.device().screenWidth = options.screenWidth;
  world.device().screenHeight = options.screenHeight;
  runner::Output output(stdout);
  engine::RealClock realClock;
  if (frontEnd) frontEnd->Attach(world);
  runner::RunOptions runOptions = runner::RunOptionsFor(options, dataDir);
  runOptions.frontEnd = frontEnd.get();
  if (options.mode == Mode::Desktop) runOptions.realClock = &realClock;
  runner::Run run(world, output, extensions, std::move(runOptions));
  int status = 0;
  try {
    status = options.mode == Mode::Desktop ? run.PlayInteractive() : run.Play(scenario);
  } catch (const runner::RunConfigError& e) {
    output.Flush();
    return BadInput(e.what());
  }
  // Records that never reached stdout make a run nobody can check: not a success.
  if (!output.Flush())
    return BadInput(fmt::format("cannot write the records to stdout ({})", std::strerror(output.error())));
  return status;
}
