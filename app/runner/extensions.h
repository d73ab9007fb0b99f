// How other subsystems add to the scenario language without touching its reader: a command
// keyword or a value keyword with a parse function (run when the file is read, so bad arguments
// exit 2 before any frame) that returns what to do or how to read at run time; and hooks the
// runner calls: app state changes, run set-up, the ads configuration file, the follow camera.
//
//   void RegisterAdsExtensions(runner::Extensions& x) {
//     x.AddCommand("ads", {.parse = [](runner::ArgReader& args) -> runner::Action {
//       std::string format = args.OneOf("ad format", {"banner", "interstitial"});
//       ...
//       args.End();
//       return [format](runner::Run& run) { ... };
//     }});
//   }
//
// Each subsystem's registration function is called from RegisterAllExtensions
// (register_extensions.cpp).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/runner/reading.h"

namespace engine {
class World;
}

namespace runner {

class ArgReader;
class Run;

// What a command does when the run reaches its line.
using Action = std::function<void(Run&)>;
// How a value reads at run time (a Reading, or Reading::Missing naming what does not resolve).
using Evaluator = std::function<Reading(Run&)>;

struct CommandDefinition {
  // Reads the arguments after the keyword (call args.End() when done); reports a bad one with
  // args.Fail(...).
  std::function<Action(ArgReader&)> parse;
  // A command that runs frames (like `wait`): the lines before the first such command are the
  // preamble that configures the run before the first scene loads.
  bool advancesTime = false;
};

// Reads the tokens of a value expression after its keyword (all of them: the reader holds
// exactly the expression).
using ValueParser = std::function<Evaluator(ArgReader&)>;

enum class AppState { Background, Foreground };

class Extensions {
 public:
  // Throws std::logic_error when the keyword is taken (by the language itself or another subsystem).
  void AddCommand(std::string keyword, CommandDefinition definition);
  void AddValue(std::string keyword, ValueParser parse);
  // `app background` / `app foreground`: every listener, in the order added.
  void AddAppStateListener(std::function<void(AppState, Run&)> listener);
  // Called at the start of every run, before its preamble: reset recorders, seed stand-ins
  // from run.rng(), install what the world needs.
  void AddRunSetup(std::function<void(Run&)> setup);
  // Reads the --ads file before the preamble; any exception rejects it (exit 2, its message on
  // stderr: name the file and line in it).
  void SetAdsConfigReader(std::function<void(const std::string& path, Run&)> reader);
  // The follow camera's distance and height, for the value `camera`; nullopt when there is none.
  void SetCameraReader(std::function<std::optional<glm::vec2>(engine::World&)> reader);

  const CommandDefinition* FindCommand(std::string_view keyword) const;
  const ValueParser* FindValue(std::string_view keyword) const;
  const std::vector<std::function<void(AppState, Run&)>>& appStateListeners() const { return appState_; }
  const std::vector<std::function<void(Run&)>>& runSetups() const { return setups_; }
  const std::function<void(const std::string&, Run&)>& adsConfigReader() const { return adsConfig_; }
  const std::function<std::optional<glm::vec2>(engine::World&)>& cameraReader() const { return camera_; }

 private:
  std::map<std::string, CommandDefinition, std::less<>> commands_;
  std::map<std::string, ValueParser, std::less<>> values_;
  std::vector<std::function<void(AppState, Run&)>> appState_;
  std::vector<std::function<void(Run&)>> setups_;
  std::function<void(const std::string&, Run&)> adsConfig_;
  std::function<std::optional<glm::vec2>(engine::World&)> camera_;
};

// Keywords of the language itself, which extensions cannot take.
bool IsBuiltinCommand(std::string_view keyword);
bool IsBuiltinValue(std::string_view keyword);

// Registers every subsystem's commands, values and hooks.
void RegisterAllExtensions(Extensions& extensions);

}  // namespace runner
