#include "app/desktop/system_browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include <fmt/format.h>

#include "platform/engine/log.h"

extern char** environ;

namespace desktop {

void OpenUrlWithSystemBrowser(const std::string& url) {
  // posix_spawnp with an argument vector: the address is never seen by a shell.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    engine::Log::Warning(fmt::format("Could not start xdg-open for '{}'.", url));
    return;
  }
  // The opener hands the address to the browser and exits; a detached waiter collects it so
  // no zombie is left, without holding up the frame.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace desktop
