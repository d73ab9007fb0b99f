// The sitework command line: what to run and with which options.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/device.h"

namespace runner {

struct CommandLine {
  enum class Mode { Desktop, Headless, Window, Help, Version };
  Mode mode = Mode::Desktop;
  std::optional<std::string> scenario;
  std::optional<std::string> dataDir;
  std::optional<std::string> adsFile;
  std::optional<std::string> scenesDir;
  int fps = 60;
  std::uint64_t seed = 0;
  // --screen WxH: the screen of a headless run (and the window's size with --window).
  int screenWidth = 1920, screenHeight = 1080;
  bool screenGiven = false;
  // --render-scale S: the 3D view's render scale, fixed (the game as the player plays it picks
  // its own from its frame times; a run on the virtual clock keeps 1).
  std::optional<float> renderScale;
  // --shadow-cache on|off: the depth of the shadow casters that stand still kept in a map of its
  // own (the same shadows either way; off to compare, or to save the map's memory).
  bool shadowCache = true;
  engine::SafeInsets insets;  // --insets L,T,R,B: the screen's safe-area insets in dp
  int benchFrames = 0;        // --bench-frames N (with --window): frame-time percentiles of the last N frames
  // --ad-test-mode: the game as a player starts it keeps the ads' test mode and their counter
  // (scenario runs keep the scenes' values either way).
  bool adTestMode = false;
};

// Bad arguments: the message says which and why (sitework exits 2).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// args excludes the program name. Options take their value as the next argument or after "=".
CommandLine ParseCommandLine(std::span<const std::string_view> args);
std::string UsageText();
// --help and --version are answered here, on stdout: the exit status, or nothing when the
// command line asks for a run.
std::optional<int> AnswerWithoutRunning(const CommandLine& options, std::string_view version);

// $XDG_DATA_HOME/sitework when XDG_DATA_HOME is an absolute path, else ~/.local/share/sitework;
// throws UsageError when neither can be found.
std::string DefaultDataDir();
// Creates the folder and any missing parents with mode 0700; throws UsageError when it cannot,
// or when the path exists and is not a folder.
void EnsureDataDir(const std::string& path);

}  // namespace runner
