// Device services: memory size, screen sleep, quitting and opening addresses in the browser.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class SystemInfo {
 public:
  static int systemMemorySize();  // total system memory in MB
};

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
};

class Application {
 public:
  static void Quit();
  // Opens http and https addresses in the system's browser (no shell involved); anything
  // else is refused with a warning line. Returns whether the address was handed on.
  static bool OpenURL(std::string_view url);
  static bool IsSafeUrl(std::string_view url);
};

// Launches the system's opener for an address, without a shell (posix_spawn of xdg-open).
void OpenUrlWithSystemBrowser(const std::string& url);

}  // namespace engine
