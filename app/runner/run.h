// One run of a scenario: drives the world on the virtual clock, one frame of 1/fps at a time,
// and writes the records (platform log lines, prints and the first failure). Commands and
// values, built-in or added by extensions, reach the world and the run through this class.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runner/command_line.h"
#include "app/runner/extensions.h"
#include "app/runner/front_end.h"
#include "app/runner/output.h"
#include "app/runner/scenario.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace runner {

struct RunOptions {
  int fps = 60;
  std::uint64_t seed = 0;
  FrontEnd* frontEnd = nullptr;  // --window; nullptr headless
  std::string adsFile;           // --ads; empty when not given
  std::string dataDir;           // where the game keeps its files; empty for none
  engine::SafeInsets insets;     // --insets; a front end that knows the screen's own sets them anew
  // The desktop game's real clock; nullptr for the virtual clock of 1/fps a frame.
  engine::Clock* realClock = nullptr;
  // --render-scale, else 1: the device's render scale until a front end draws at another.
  float renderScale = 1.0f;
};

// The options a run takes from the command line (--fps, --seed, --ads) and the data folder in use;
// the front end and the real clock are the program's to add.
RunOptions RunOptionsFor(const CommandLine& options, std::string dataDir);

// The --ads file cannot be used: what() names the file, the line when known, and the fault.
class RunConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Run {
 public:
  Run(engine::World& world, Output& output, const Extensions& extensions, RunOptions options);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Plays the scenario: its preamble, the launch, then the rest. 0 when it ended with every
  // expectation held, 1 after a failure. Throws RunConfigError for a bad --ads file, before the
  // preamble runs.
  int Play(const Scenario& scenario);
  // The game without a scenario, until the window closes or the game quits (the desktop game).
  int PlayInteractive();
  // The same for a front end that runs the frames itself (the page, one per animation frame):
  // starts the run and launches the game; Frame() then runs each frame. Throws RunConfigError as
  // Play does.
  void Start();

  // ---- for commands and values ------------------------------------------------------------
  engine::World& world() { return world_; }
  // The run's random numbers, seeded with --seed: the same seed gives the same run.
  std::mt19937_64& rng() { return rng_; }
  const Extensions& extensions() const { return extensions_; }
  FrontEnd* frontEnd() const { return options_.frontEnd; }
  int fps() const { return options_.fps; }
  // The data folder (--data-dir), for stand-ins that keep files; empty when the run keeps none.
  const std::string& dataDir() const { return options_.dataDir; }

  // Unscaled seconds since launch (0 before it): on the virtual clock frame n runs at n/fps.
  double now() const;
  bool launched() const { return launched_; }
  // Index of the last frame run (-1 before the first).
  long long frame() const { return frame_; }
  // The index of the first frame at which `seconds` more of unscaled time have passed.
  long long FrameAfter(double seconds) const;

  // Runs one frame (launching first if needed). False when the run must stop: a failure, `quit`,
  // the application quit, or the window closed.
  bool Frame();
  // Runs frames until frame index `last` has run; false when the run had to stop.
  bool RunThrough(long long last);
  bool stopping() const { return stopping_ || failed_; }
  bool failed() const { return failed_; }

  // A `print` record.
  void Print(std::string_view text);
  // The run's failure: a `fail` record "line N: detail" for the line being run; only the first
  // failure is recorded, and the run ends with exit status 1.
  void Fail(std::string_view detail);
  // Ends the run after the current command, as `quit` does.
  void Quit() { stopping_ = true; }
  // The scenario line being run (0 outside commands).
  int line() const { return line_; }

  // ---- for the built-in commands ------------------------------------------------------------
  struct Override {
    const engine::reflect::TypeInfo* type;
    std::string path;
    nlohmann::json value;
    int line;
    std::string text;
  };
  void AddOverride(Override override);
  void Launch();

 private:
  void Begin();
  void ApplyOverrides(engine::Component& component);
  void WriteLog(engine::LogKind kind, std::string_view text);

  engine::World& world_;
  Output& output_;
  const Extensions& extensions_;
  RunOptions options_;
  std::mt19937_64 rng_;
  engine::VirtualClock clock_;
  bool launched_ = false;
  bool stopping_ = false;
  bool failed_ = false;
  long long frame_ = -1;
  int line_ = 0;
  // Shared with the world's creation hook, which may outlive the run.
  struct Shared {
    Run* run = nullptr;
    std::vector<Override> overrides;
  };
  std::shared_ptr<Shared> shared_;
  std::vector<engine::LogSink> previousSinks_;
  bool begun_ = false;
};

}  // namespace runner
