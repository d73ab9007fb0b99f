// The start-up both programs share, from the command line to a game ready to run: the registry
// filled, the scenario, the scenes and the data folder checked before anything is touched, the
// store opened, the front end attached and the run set up. A program brings only what is its
// own (Program): where its files are, its front end, how it keeps one game to a data folder and
// how it says that a run cannot start; and it drives the clock, with Play() or frame by frame.
#pragma once

#include <array>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/runner/command_line.h"
#include "app/runner/extensions.h"
#include "app/runner/front_end.h"
#include "app/runner/output.h"
#include "app/runner/run.h"
#include "app/runner/scenario.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"

namespace app {

// What differs between the programs. `live` is the player's game on the real clock (no scenario).
class Program {
 public:
  virtual ~Program() = default;
  // Writes why the run cannot start; the program then exits with status 2.
  virtual void Refuse(std::string_view message) = 0;
  // A run this program does not play itself, handed on to another program or refused: its exit
  // status. Nothing when the program plays it.
  virtual std::optional<int> PassOn(const runner::CommandLine& options, char** argv) = 0;
  // The scenes without --scenes; the data folder without --data-dir.
  virtual std::string ScenesDir() const = 0;
  virtual std::string DataDir(bool live) const = 0;
  // Keeps other games off the data folder until the program ends. False, after Refuse, when
  // another game holds it.
  virtual bool HoldDataFolder(const std::string& dataDir, bool live) = 0;
  // The front end of a live game or a window run, or nullptr with the reason there is none.
  virtual std::unique_ptr<runner::FrontEnd> OpenFrontEnd(const runner::FrontEndOptions& options, bool live,
                                                         std::string* why) = 0;
  // The store the world writes to (the page's copies each write to the browser's storage).
  virtual std::unique_ptr<engine::Store> KeepStore(std::unique_ptr<engine::Store> store, bool /*live*/) {
    return store;
  }
};

// A game set up to run. The members end in the order they must: the run before the world, the
// world (and its store) before the front end whose ads it shows, the registry last.
class Session {
 public:
  explicit Session(Program& program) : program_(program) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool live() const { return live_; }
  runner::Run& run() { return *run_; }
  runner::Output& output() { return output_; }

  // Plays to the end on this thread: the scenario, or the live game until it quits or its window
  // closes. The exit status.
  int Play();
  // For a front end that runs the frames itself (the page, one per animation frame): starts the
  // run and launches the game; an exit status when it cannot start. Frame() then runs each frame.
  std::optional<int> Start();
  bool Frame() { return run_->Frame(); }

 private:
  friend class StartUpSteps;
  int Refuse(std::string_view message) {
    program_.Refuse(message);
    return 2;
  }
  // The exit status once the records are out: a run whose records never reached stdout is not a
  // success nobody can check.
  int Flushed(int status);

  Program& program_;
  engine::reflect::Registry registry_;
  runner::Extensions extensions_;
  std::unique_ptr<runner::FrontEnd> frontEnd_;
  engine::World world_;
  runner::Output output_{stdout};
  engine::RealClock clock_;
  runner::Scenario scenario_;
  std::unique_ptr<runner::Run> run_;
  bool live_ = false;
};

// The start-up as a table of steps. StartUp() runs them back to back; a program that must give
// its thread back between them (the page: a browser paints and answers the player only between
// tasks) runs one step at a time. What a step does, and the order, are the same either way.
class StartUpSteps {
 public:
  // argv as main has it; both outlive the steps.
  StartUpSteps(std::span<char*> argv, Program& program) : argv_(argv), program_(program) {}
  StartUpSteps(const StartUpSteps&) = delete;
  StartUpSteps& operator=(const StartUpSteps&) = delete;

  // Runs the next step; false once the start-up is over (Take() tells how it ended).
  bool Next();
  // The next step's name, for a program's timings; empty once the start-up is over.
  const char* nextStep() const { return status_ || next_ == kSteps.size() ? "" : kSteps[next_].name; }
  // Known after the first step: the player's game on the real clock (no scenario).
  bool live() const { return session_ && session_->live(); }
  // The session set up to run, or the exit status of a program that ends here: --help,
  // --version, a run refused or handed on.
  std::variant<std::unique_ptr<Session>, int> Take();

 private:
  // A step is done when it returns true; one that returns false is run again (the scenes, a
  // file a time where they are read in line; the front end's drawing, a piece a time).
  struct Step {
    const char* name;
    bool (StartUpSteps::*run)();
  };
  bool ReadCommandLine();
  bool FillRegistry();
  bool SetUpWorld();
  bool ReadScenario();
  bool ReadScenes();
  bool OpenStore();
  bool OpenFrontEnd();
  bool FinishFrontEnd();
  bool SetUpRun();
  bool End(int status) {
    status_ = status;
    return true;
  }
  bool Refuse(std::string_view message) { return End(session_->Refuse(message)); }

  static constexpr std::array<Step, 9> kSteps = {{
      {"command line", &StartUpSteps::ReadCommandLine},
      {"registry", &StartUpSteps::FillRegistry},
      {"world", &StartUpSteps::SetUpWorld},
      {"scenario", &StartUpSteps::ReadScenario},
      {"scenes", &StartUpSteps::ReadScenes},
      {"store", &StartUpSteps::OpenStore},
      {"front end", &StartUpSteps::OpenFrontEnd},
      {"drawing", &StartUpSteps::FinishFrontEnd},
      {"run", &StartUpSteps::SetUpRun},
  }};
  std::span<char*> argv_;
  Program& program_;
  std::size_t next_ = 0;
  std::optional<int> status_;
  runner::CommandLine options_;
  std::unique_ptr<Session> session_;
  std::string scenesDir_, dataDir_;
  std::future<std::vector<engine::SceneDefinition>> scenesLoading_;  // where there are threads
  std::optional<engine::scene::BuildListReader> scenesReading_;      // where there are none
  std::vector<engine::SceneDefinition> scenes_;
  std::unique_ptr<engine::Store> store_;
};

// Reads the command line (argv as main has it) and sets up the session, or gives the exit status
// of a program that ends here: --help, --version, a run refused or handed on.
std::variant<std::unique_ptr<Session>, int> StartUp(std::span<char*> argv, Program& program);

}  // namespace app
