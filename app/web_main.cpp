// The page's program (sitework-web): the game in the browser, on the real clock, one frame per
// animation frame of the page. The page (web/page.js) has mounted the data folder and read it
// back from the browser's storage, and holds the page's Web Lock, before this runs. Its
// arguments are the runner's options: none for the game as the player plays it; `--scenario
// FILE` (the page's ?scenario=) plays a scenario as the native program does headless.
#include <emscripten/emscripten.h>

#include <cstdio>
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
#include "app/web/page_hooks.h"
#include "app/web/page_storage.h"
#include "app/web/web_front_end.h"
#include "game/register.h"
#include "platform/engine/engine.h"
#include "platform/physics/bullet_physics.h"
#include "platform/scene/scene_loader.h"

namespace {

// Where the page puts the game's files: the scenes and the font come with the page's data
// package; the data folder is the browser's storage.
constexpr const char* kScenesDir = "/scenes";
constexpr const char* kDataDir = "/data";

EM_JS(void, page_game_ended, (int code, const char* why), {
  if (Module.siteworkEnded) Module.siteworkEnded(code, UTF8ToString(why));
});
EM_JS(int, page_holds_lock, (), { return Module.siteworkLockHeld ? 1 : 0; });

int BadInput(std::string_view message) {
  std::fprintf(stderr, "sitework: %.*s\n", static_cast<int>(message.size()), message.data());
  std::string text(message);
  page_game_ended(2, text.c_str());
  return 2;
}

// Everything the game is made of, on the heap: it outlives main, which returns to the browser.
struct Session {
  runner::Extensions extensions;
  std::unique_ptr<runner::FrontEnd> frontEnd;  // outlives the world, as the ads it shows do
  engine::World world;
  runner::Output output{stdout};
  engine::RealClock clock;
  std::unique_ptr<runner::Run> run;
};

void Frame(void* data) {
  auto* session = static_cast<Session*>(data);
  if (session->run->Frame()) return;
  // The game quit (or failed): nothing more can happen in it.
  emscripten_cancel_main_loop();
  int code = session->run->failed() ? 1 : 0;
  session->output.Flush();
  page::SetLiveRun(nullptr);  // a query from now on finds no game rather than a deleted one
  delete session;             // closes the store
  web::RequestStorageSync();
  page_game_ended(code, "");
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
  if (auto answered = runner::AnswerWithoutRunning(options, SITEWORK_VERSION)) return *answered;
  using Mode = runner::CommandLine::Mode;
  // A scenario in the page plays as it does headless (the test driver watches the page itself).
  if (options.mode == Mode::Window) return BadInput("in the page a scenario plays headless; leave out --window");
  const bool live = options.mode == Mode::Desktop;

  // The program's one registry: the world, the scene reader and the scenario reader are given it.
  engine::reflect::Registry& registry = engine::reflect::Registry::Global();
  game::RegisterAll(registry);
  runner::RegisterScenarioProbe(registry);
  auto session = std::make_unique<Session>();
  runner::RegisterAllExtensions(session->extensions);
  engine::World& world = session->world;
  world.SetRegistry(registry);
  world.SetPhysics(engine::physics::CreatePhysicsBackend());

  const std::string scenesDir = options.scenesDir.value_or(kScenesDir);
  std::string dataDir;
  runner::Scenario scenario;
  std::unique_ptr<engine::Store> store;
  try {
    if (!live)
      scenario =
          runner::LoadScenarioFile(options.scenario.value_or(scenesDir + "/demo.scn"), session->extensions, registry);
    world.SetBuildList(engine::scene::LoadBuildList(registry, scenesDir + "/build.json"));
    if (world.buildList().empty()) return BadInput(scenesDir + "/build.json: the build list names no scene");
    dataDir = options.dataDir.value_or(live ? kDataDir : runner::DefaultDataDir());
    runner::EnsureDataDir(dataDir);
    store = engine::OpenSqliteStore(dataDir + "/settings.db");
  } catch (const std::exception& e) {
    return BadInput(e.what());
  }

  if (!live) {
    // As the native program plays it headless: the screen asked for, the virtual clock.
    world.SetStore(std::move(store));
    world.device().screenWidth = options.screenWidth;
    world.device().screenHeight = options.screenHeight;
    runner::Run run(world, session->output, session->extensions, runner::RunOptionsFor(options, dataDir));
    int status = 0;
    try {
      status = run.Play(scenario);
    } catch (const runner::RunConfigError& e) {
      session->output.Flush();
      return BadInput(e.what());
    }
    if (!session->output.Flush()) return BadInput("cannot write the records to the console");
    return status;
  }

  // One game per browser is the page's Web Lock (two tabs share one storage); without Web Locks
  // two tabs could overwrite each other's progress.
  if (!page_holds_lock())
    std::fprintf(stderr, "sitework: warning: this browser has no Web Locks; play the game in one tab at a time\n");
  runner::FrontEndOptions pageOptions;
  pageOptions.fps = options.fps;
  pageOptions.dataDir = dataDir;
  std::string why;
  session->frontEnd = web::CreateFrontEnd(pageOptions, &why);
  if (!session->frontEnd) return BadInput(why);
  world.SetStore(web::SyncedStore(std::move(store)));

  session->frontEnd->Attach(world);
  runner::RunOptions runOptions = runner::RunOptionsFor(options, dataDir);
  runOptions.frontEnd = session->frontEnd.get();
  runOptions.realClock = &session->clock;
  session->run = std::make_unique<runner::Run>(world, session->output, session->extensions, std::move(runOptions));
  try {
    session->run->Start();
  } catch (const runner::RunConfigError& e) {
    session->output.Flush();
    return BadInput(e.what());
  }
  page::SetLiveRun(session->run.get());  // window.sitework.query reads it from now on
  // One frame per animation frame of the page; main returns and the page keeps running it.
  emscripten_set_main_loop_arg(Frame, session.release(), 0, false);
  return 0;
}
