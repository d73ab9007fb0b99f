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
namespace {

// Whether the scene files can be read on a thread beside the rest of the start-up.
constexpr bool kScenesAside = compat::launch_aside == std::launch::async;

}  // namespace

bool StartUpSteps::Next() {
  if (status_ || next_ == kSteps.size()) return false;
  if ((this->*kSteps[next_].run)()) ++next_;
  return !status_ && next_ < kSteps.size();
}

std::variant<std::unique_ptr<Session>, int> StartUpSteps::Take() {
  if (status_) return *status_;
  return std::move(session_);
}

bool StartUpSteps::ReadCommandLine() {
  std::vector<std::string_view> args(argv_.begin() + 1, argv_.end());
  try {
    options_ = runner::ParseCommandLine(args);
  } catch (const runner::UsageError& e) {
    program_.Refuse(e.what());
    return End(2);
  }
  if (auto answered = runner::AnswerWithoutRunning(options_, SITEWORK_VERSION)) return End(*answered);
  if (auto passed = program_.PassOn(options_, argv_.data())) return End(*passed);
  session_ = std::make_unique<Session>(program_);
  session_->live_ = options_.mode == runner::CommandLine::Mode::Desktop;
  return true;
}

bool StartUpSteps::FillRegistry() {
  Session& s = *session_;
  // The program's one registry: the world, the scene reader and the scenario reader are given it.
  game::RegisterAll(s.registry_);
  runner::RegisterScenarioProbe(s.registry_);
  runner::RegisterAllExtensions(s.extensions_);

  scenesDir_ = options_.scenesDir.value_or(program_.ScenesDir());
  // Everything is read and checked before the first frame: the scenario, the scenes, the folders.
  // Reading and checking the scene files is most of a headless start, so where there are
  // threads it runs on one of its own while the world and the physics are set up; its errors
  // still come after the scenario's, as they did when it ran in line. Where there are none (the
  // WebAssembly builds), the files are read later, in line, a step apiece.
  if (kScenesAside)
    scenesLoading_ = std::async(std::launch::async, [&registry = s.registry_, buildList = scenesDir_ + "/build.json"] {
      return engine::scene::LoadBuildList(registry, buildList);
    });
  return true;
}

bool StartUpSteps::SetUpWorld() {
  Session& s = *session_;
  s.world_.SetRegistry(s.registry_);
  s.world_.SetPhysics(engine::physics::CreatePhysicsBackend());
  return true;
}

bool StartUpSteps::ReadScenario() {
  Session& s = *session_;
  try {
    if (!s.live_)
      s.scenario_ =
          runner::LoadScenarioFile(options_.scenario.value_or(scenesDir_ + "/demo.scn"), s.extensions_, s.registry_);
    if (!kScenesAside) scenesReading_.emplace(s.registry_, scenesDir_ + "/build.json");
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }
  return true;
}

bool StartUpSteps::ReadScenes() {
  try {
    if (scenesReading_ && scenesReading_->Next()) return false;
    scenes_ = scenesReading_ ? scenesReading_->Take() : scenesLoading_.get();
    if (scenes_.empty()) return Refuse(scenesDir_ + "/build.json: the build list names no scene");
    // The data folder is touched only once the scenario and the scenes are known to be good: a
    // run that never starts creates nothing and moves no damaged store aside.
    dataDir_ = options_.dataDir.value_or(program_.DataDir(session_->live_));
    runner::EnsureDataDir(dataDir_);
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }
  return true;
}

bool StartUpSteps::OpenStore() {
  // One game to a data folder, for the whole session: taken before a window opens or the store
  // is read.
  if (!program_.HoldDataFolder(dataDir_, session_->live_)) return End(2);
  try {
    store_ = engine::OpenSqliteStore(dataDir_ + "/settings.db");
  } catch (const std::exception& e) {
    return Refuse(fmt::format("{}/settings.db: {}", dataDir_, e.what()));
  }
  return true;
}

bool StartUpSteps::OpenFrontEnd() {
  using Mode = runner::CommandLine::Mode;
  if (options_.mode != Mode::Desktop && options_.mode != Mode::Window) return true;
  Session& s = *session_;
  runner::FrontEndOptions frontEndOptions;
  frontEndOptions.scripted = options_.mode == Mode::Window;
  frontEndOptions.fps = options_.fps;
  frontEndOptions.benchFrames = options_.benchFrames;
  frontEndOptions.renderScale = options_.renderScale;
  frontEndOptions.shadowCache = options_.shadowCache;
  if (options_.screenGiven) {
    frontEndOptions.screenWidth = options_.screenWidth;
    frontEndOptions.screenHeight = options_.screenHeight;
  }
  frontEndOptions.dataDir = dataDir_;
  frontEndOptions.adCounter = !s.live_ || options_.adTestMode;
  std::string why;
  s.frontEnd_ = program_.OpenFrontEnd(frontEndOptions, s.live_, &why);
  if (!s.frontEnd_) return Refuse(why);
  return true;
}

bool StartUpSteps::FinishFrontEnd() {
  if (!session_->frontEnd_) return true;
  std::string why;
  switch (session_->frontEnd_->FinishOpening(&why)) {
    case runner::FrontEnd::Opening::Done:
      return true;
    case runner::FrontEnd::Opening::Again:
      return false;
    case runner::FrontEnd::Opening::Failed:
      break;
  }
  return Refuse(why);
}

bool StartUpSteps::SetUpRun() {
  Session& s = *session_;
  engine::World& world = s.world_;
  world.SetBuildList(std::move(scenes_));
  world.SetStore(program_.KeepStore(std::move(store_), s.live_));
  // Headless, the screen is the one asked for; a front end reports its own size every frame.
  world.device().screenWidth = options_.screenWidth;
  world.device().screenHeight = options_.screenHeight;
  if (s.frontEnd_) s.frontEnd_->Attach(world);
  runner::RunOptions runOptions = runner::RunOptionsFor(options_, dataDir_);
  runOptions.frontEnd = s.frontEnd_.get();
  if (s.live_) runOptions.realClock = &s.clock_;
  s.run_ = std::make_unique<runner::Run>(world, s.output_, s.extensions_, std::move(runOptions));
  // The game as a player starts it plays without the ads' test mode (no test ads, no ad test
  // button); --ad-test-mode keeps the scenes' value, as scenario runs always do.
  if (s.live_ && !options_.adTestMode)
    if (const engine::reflect::TypeInfo* controller = s.registry_.Find("AdsController"))
      s.run_->AddOverride({controller, "TestMode", false, 0, "the player's game: no ads test mode"});
  return true;
}

std::variant<std::unique_ptr<Session>, int> StartUp(std::span<char*> argv, Program& program) {
  StartUpSteps steps(argv, program);
  while (steps.Next()) {}
  return steps.Take();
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
