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
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/runner/command_line.h"
#include "app/runner/front_end.h"
#include "platform/engine/input_file.h"
#include "platform/engine/store_lock.h"
#include "start_up.h"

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

#ifndef SITEWORK_WINDOW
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

// The command line's program: the window (in `sitework-window`), or headless on the virtual clock.
class NativeProgram : public app::Program {
 public:
  void Refuse(std::string_view message) override { BadInput(message); }

  std::optional<int> PassOn(const runner::CommandLine& options, [[maybe_unused]] char** argv) override {
#ifndef SITEWORK_WINDOW
    using Mode = runner::CommandLine::Mode;
    if (options.mode == Mode::Desktop || options.mode == Mode::Window) return RunWindowProgram(argv);
#else
    (void)options;
#endif
    return std::nullopt;
  }

  std::string ScenesDir() const override { return DefaultScenesDir(); }
  std::string DataDir(bool /*live*/) const override { return runner::DefaultDataDir(); }

  bool HoldDataFolder(const std::string& dataDir, bool /*live*/) override {
    folderLock_ = engine::LockDataFolder(dataDir);
    using LockState = engine::DataFolderLockResult::State;
    if (folderLock_.state == LockState::HeldElsewhere) {
      BadInput(folderLock_.why);
      return false;
    }
    if (folderLock_.state == LockState::NoLock && !folderLock_.why.empty())
      std::fprintf(stderr, "sitework: warning: the data folder is not locked (%s); run one game on it at a time\n",
                   engine::Printable(folderLock_.why).c_str());
    return true;
  }

  std::unique_ptr<runner::FrontEnd> OpenFrontEnd([[maybe_unused]] const runner::FrontEndOptions& options, bool /*live*/,
                                                 std::string* why) override {
#ifdef SITEWORK_WINDOW
    if (!HasDisplay()) {
      *why =
          "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); use --headless or --scenario FILE";
      return nullptr;
    }
    return desktop::CreateFrontEnd(options, why);
#else
    *why = "this build has no desktop front end; use --headless or --scenario FILE";
    return nullptr;
#endif
  }

 private:
  // Held for the whole session: released after the world and its store are gone.
  engine::DataFolderLockResult folderLock_;
};

}  // namespace

int main(int argc, char** argv) {
  NativeProgram program;  // outlives the session, and so holds the data folder until its end
  auto started = app::StartUp(std::span(argv, static_cast<std::size_t>(argc)), program);
  if (const int* status = std::get_if<int>(&started)) return *status;
  return std::get<std::unique_ptr<app::Session>>(started)->Play();
}
