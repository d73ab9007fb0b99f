// The page's program (sitework-web): the game in the browser, on the real clock, one frame per
// animation frame of the page. Its start-up runs a step an animation frame too, so that the
// browser paints and answers the player between the steps; a scenario still starts and plays
// back to back, as the native program does. The page (web/page.js) has mounted the data folder and read it
// back from the browser's storage, and holds the page's Web Lock, before this runs. Its
// arguments are the runner's options: none for the game as the player plays it; `--scenario
// FILE` (the page's ?scenario=) plays a scenario as the native program does headless.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/runner/command_line.h"
#include "app/runner/front_end.h"
#include "app/web/page_hooks.h"
#include "app/web/page_memory.h"
#include "app/web/page_storage.h"
#include "app/web/web_front_end.h"
#include "start_up.h"

namespace {

// Where the page puts the game's files: the scenes and the font come with the page's data
// package; the data folder is the browser's storage.
constexpr const char* kScenesDir = "/scenes";
constexpr const char* kDataDir = "/data";

EM_JS(void, page_game_ended, (int code, const char* why), {
  if (Module.siteworkEnded) Module.siteworkEnded(code, UTF8ToString(why));
});
EM_JS(int, page_holds_lock, (), { return Module.siteworkLockHeld ? 1 : 0; });
// The game has drawn its first frame: the page takes its loading screen away and passes the
// player's fingers and keys on from now.
// A step of the start-up in the browser's timeline (the developer tools' performance panel).
EM_JS(void, page_measure, (const char* name, double start), {
  if (performance.measure) performance.measure("sitework " + UTF8ToString(name), {start : start});
});
EM_JS(void, page_first_frame, (), {
  Module.siteworkRunning = true;
  if (Module.siteworkFirstFrame) Module.siteworkFirstFrame();
});

// The page's program: the live game through the page's front end; a scenario plays headless.
class PageProgram : public app::Program {
 public:
  void Refuse(std::string_view message) override {
    std::fprintf(stderr, "sitework: %.*s\n", static_cast<int>(message.size()), message.data());
    std::string text(message);
    page_game_ended(2, text.c_str());
  }

  std::optional<int> PassOn(const runner::CommandLine& options, char** /*argv*/) override {
    // A scenario in the page plays as it does headless (the test driver watches the page itself).
    if (options.mode != runner::CommandLine::Mode::Window) return std::nullopt;
    Refuse("in the page a scenario plays headless; leave out --window");
    return 2;
  }

  std::string ScenesDir() const override { return kScenesDir; }
  std::string DataDir(bool live) const override { return live ? kDataDir : runner::DefaultDataDir(); }

  bool HoldDataFolder(const std::string& /*dataDir*/, bool live) override {
    // One game per browser is the page's Web Lock (two tabs share one storage); without Web
    // Locks two tabs could overwrite each other's progress.
    if (live && !page_holds_lock())
      std::fprintf(stderr, "sitework: warning: this browser has no Web Locks; play the game in one tab at a time\n");
    return true;
  }

  std::unique_ptr<runner::FrontEnd> OpenFrontEnd(const runner::FrontEndOptions& options, bool /*live*/,
                                                 std::string* why) override {
    return web::CreateFrontEnd(options, why);
  }

  std::unique_ptr<engine::Store> KeepStore(std::unique_ptr<engine::Store> store, bool live) override {
    return live ? web::SyncedStore(std::move(store)) : std::move(store);
  }
};

std::vector<char*> Pointers(std::vector<std::string>& args) {
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Everything the game is made of, on the heap: it outlives main, which returns to the browser.
struct Page {
  explicit Page(std::span<char*> argv) : args(argv.begin(), argv.end()) {}
  // main's arguments, kept: the browser takes main's stack back when it returns.
  std::vector<std::string> args;
  std::vector<char*> argvCopy = Pointers(args);
  PageProgram program;  // before the session: it outlives it
  app::StartUpSteps steps{std::span(argvCopy.data(), args.size()), program};
  std::unique_ptr<app::Session> session;
  bool started = false;
  long long frames = 0;
};

// The game is over (it quit, failed or never started): nothing more can happen in it.
void End(Page* page, int code, bool flush) {
  emscripten_cancel_main_loop();
  if (flush) page->session->output().Flush();
  page::SetLiveRun(nullptr);  // a query from now on finds no game rather than a deleted one
  delete page;                // closes the store
  web::RequestStorageSync();
  if (flush) page_game_ended(code, "");
}

// One animation frame: the start-up's next step, the run's start, or one frame of the game.
void Frame(void* data) {
  auto* page = static_cast<Page*>(data);
  if (!page->session) {
    const char* step = page->steps.nextStep();
    double start = emscripten_get_now();
    bool more = page->steps.Next();
    page_measure(step, start);
    if (std::strcmp(page->steps.nextStep(), step) != 0) page::MarkStartUp(step);  // done (scenes take several)
    if (more) return;
    auto started = page->steps.Take();
    if (const int* status = std::get_if<int>(&started)) return End(page, *status, false);  // refused, and said why
    page->session = std::move(std::get<std::unique_ptr<app::Session>>(started));
    return;
  }
  app::Session& session = *page->session;
  if (!page->started) {
    page->started = true;
    double start = emscripten_get_now();
    if (session.Start()) return End(page, 2, false);
    page_measure("first scene", start);
    page::MarkStartUp("first scene");
    page::SetLiveRun(&session.run());  // window.sitework.query reads it from now on
    return;
  }
  if (!session.Frame()) return End(page, session.run().failed() ? 1 : 0, true);
  if (++page->frames == 1) {
    page_first_frame();
    page::MarkStartUp("first frame");
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto page = std::make_unique<Page>(std::span(argv, static_cast<std::size_t>(argc)));
  // The command line tells a scenario from the player's game.
  bool more = page->steps.Next();
  page::MarkStartUp("command line");
  if (!more || !page->steps.live()) {
    while (more) more = page->steps.Next();
    auto started = page->steps.Take();
    if (const int* status = std::get_if<int>(&started)) return *status;
    // A scenario plays to its end here, as the native program plays it headless.
    return std::get<std::unique_ptr<app::Session>>(started)->Play();
  }
  // One step, then one frame, per animation frame of the page; main returns and the page keeps
  // running them.
  emscripten_set_main_loop_arg(Frame, page.release(), 0, false);
  return 0;
}
