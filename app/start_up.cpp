#include "start_up.h"

#include <cstring>
#include <future>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/runner/probe.h"
#include "game/register.h"
#include "platform/engine/std_compat.h"
#include "platform/physics/bullet_physics.h"
#include "platform/scene/scene_loader.h"

namespace app {

std::variant<std::unique_ptr<Session>, int> StartUp(std::span<char*> argv, Program& program) {
  std::vector<std::string_view> args(argv.begin() + 1, argv.end());
  runner::CommandLine options;
  try {
    options = runner::ParseCommandLine(args);
  } catch (const runner::UsageError& e) {
    program.Refuse(e.what());
    return 2;
  }
  if (auto answered = runner::AnswerWithoutRunning(options, SITEWORK_VERSION)) return *answered;
  if (auto passed = program.PassOn(options, argv.data())) return *passed;
  using Mode = runner::CommandLine::Mode;

  auto session = std::make_unique<Session>(program);
  Session& s = *session;
  s.live_ = options.mode == Mode::Desktop;
  // The program's one registry: the world, the scene reader and the scenario reader are given it.
  game::RegisterAll(s.registry_);
  runner::RegisterScenarioProbe(s.registry_);
  runner::RegisterAllExtensions(s.extensions_);

  const std::string scenesDir = options.scenesDir.value_or(program.ScenesDir());
  // Everything is read and checked before the first frame: the scenario, the scenes, the folders.
  // Reading and checking the scene files is most of a headless start, so it runs on a thread of
  // its own while the world and the physics are set up; its errors still come after the
  // scenario's, as they did when it ran in line. Where there are no threads (the WebAssembly
  // builds), they are read later, in line.
  auto scenesLoading =
      std::async(compat::launch_aside, [&registry = s.registry_, buildList = scenesDir + "/build.json"] {
        return engine::scene::LoadBuildList(registry, buildList);
      });
  engine::World& world = s.world_;
  world.SetRegistry(s.registry_);
  world.SetPhysics(engine::physics::CreatePhysicsBackend());
  std::vector<engine::SceneDefinition> scenes;
  std::string dataDir;
  try {
    if (!s.live_)
      s.scenario_ =
          runner::LoadScenarioFile(options.scenario.value_or(scenesDir + "/demo.scn"), s.extensions_, s.registry_);
    scenes = scenesLoading.get();
    if (scenes.empty()) return s.Refuse(scenesDir + "/build.json: the build list names no scene");
    // The data folder is touched only once the scenario and the scenes are known to be good: a
    // run that never starts creates nothing and moves no damaged store aside.
    dataDir = options.dataDir.value_or(program.DataDir(s.live_));
    runner::EnsureDataDir(dataDir);
  } catch (const std::exception& e) {
    return s.Refuse(e.what());
  }

  // One game to a data folder, for the whole session: taken before a window opens or the store
  // is read.
  if (!program.HoldDataFolder(dataDir, s.live_)) return 2;
  std::unique_ptr<engine::Store> store;
  try {
    store = engine::OpenSqliteStore(dataDir + "/settings.db");
  } catch (const std::exception& e) {
    return s.Refuse(fmt::format("{}/settings.db: {}", dataDir, e.what()));
  }

  if (options.mode == Mode::Desktop || options.mode == Mode::Window) {
    runner::FrontEndOptions frontEndOptions;
    frontEndOptions.scripted = options.mode == Mode::Window;
    frontEndOptions.fps = options.fps;
    frontEndOptions.benchFrames = options.benchFrames;
    frontEndOptions.renderScale = options.renderScale;
    if (options.screenGiven) {
      frontEndOptions.screenWidth = options.screenWidth;
      frontEndOptions.screenHeight = options.screenHeight;
    }
    frontEndOptions.dataDir = dataDir;
    frontEndOptions.adCounter = !s.live_ || options.adTestMode;
    std::string why;
    s.frontEnd_ = program.OpenFrontEnd(frontEndOptions, s.live_, &why);
    if (!s.frontEnd_) return s.Refuse(why);
  }

  world.SetBuildList(std::move(scenes));
  world.SetStore(program.KeepStore(std::move(store), s.live_));
  // Headless, the screen is the one asked for; a front end reports its own size every frame.
  world.device().screenWidth = options.screenWidth;
  world.device().screenHeight = options.screenHeight;
  if (s.frontEnd_) s.frontEnd_->Attach(world);
  runner::RunOptions runOptions = runner::RunOptionsFor(options, dataDir);
  runOptions.frontEnd = s.frontEnd_.get();
  if (s.live_) runOptions.realClock = &s.clock_;
  s.run_ = std::make_unique<runner::Run>(world, s.output_, s.extensions_, std::move(runOptions));
  // The game as a player starts it plays without the ads' test mode (no test ads, no ad test
  // button); --ad-test-mode keeps the scenes' value, as scenario runs always do.
  if (s.live_ && !options.adTestMode)
    if (const engine::reflect::TypeInfo* controller = s.registry_.Find("AdsController"))
      s.run_->AddOverride({controller, "TestMode", false, 0, "the player's game: no ads test mode"});
  return session;
}

int Session::Play() {
  int status = 0;
  try {
    status = live_ ? run_->PlayInteractive() : run_->Play(scenario_);
  } catch (const runner::RunConfigError& e) {
    output_.Flush();
    return Refuse(e.what());
  }
  return Flushed(status);
}

std::optional<int> Session::Start() {
  try {
    run_->Start();
  } catch (const runner::RunConfigError& e) {
    output_.Flush();
    return Refuse(e.what());
  }
  return std::nullopt;
}

int Session::Flushed(int status) {
  if (!output_.Flush())
    return Refuse(fmt::format("cannot write the records to stdout ({})", std::strerror(output_.error())));
  return status;
}

}  // namespace app
