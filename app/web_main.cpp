// The page's program (sitework-web): the game in the browser, on the real clock, one frame per
// animation frame of the page. The page (web/page.js) has mounted the data folder and read it
// back from the browser's storage, and holds the page's Web Lock, before this runs. Its
// arguments are the runner's options: none for the game as the player plays it; `--scenario
// FILE` (the page's ?scenario=) plays a scenario as the native program does headless.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/runner/command_line.h"
#include "app/runner/front_end.h"
#include "app/web/page_hooks.h"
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

// Everything the game is made of, on the heap: it outlives main, which returns to the browser.
struct Page {
  PageProgram program;  // before the session: it outlives it
  std::unique_ptr<app::Session> session;
};

void Frame(void* data) {
  auto* page = static_cast<Page*>(data);
  app::Session& session = *page->session;
  if (session.Frame()) return;
  // The game quit (or failed): nothing more can happen in it.
  emscripten_cancel_main_loop();
  int code = session.run().failed() ? 1 : 0;
  session.output().Flush();
  page::SetLiveRun(nullptr);  // a query from now on finds no game rather than a deleted one
  delete page;                // closes the store
  web::RequestStorageSync();
  page_game_ended(code, "");
}

}  // namespace

int main(int argc, char** argv) {
  auto page = std::make_unique<Page>();
  auto started = app::StartUp(std::span(argv, static_cast<std::size_t>(argc)), page->program);
  if (const int* status = std::get_if<int>(&started)) return *status;
  page->session = std::move(std::get<std::unique_ptr<app::Session>>(started));
  app::Session& session = *page->session;
  // A scenario plays to its end here, as the native program plays it headless.
  if (!session.live()) return session.Play();

  if (auto status = session.Start()) return *status;
  page::SetLiveRun(&session.run());  // window.sitework.query reads it from now on
  // One frame per animation frame of the page; main returns and the page keeps running it.
  emscripten_set_main_loop_arg(Frame, page.release(), 0, false);
  return 0;
}
