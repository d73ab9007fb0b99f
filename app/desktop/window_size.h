// The player's window size, remembered between runs in a small file of its own in the data
// folder ("window-size": "W H", then "fullscreen" when it was left fullscreen), apart from the
// game's stored settings. Scripted runs neither read nor write it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace desktop {

struct WindowSize {
  static constexpr int kMin = 320, kMax = 16384;
  int width = 1280, height = 720;
  bool fullscreen = false;
};

// nullopt for anything but "W H" or "W H fullscreen" with both sizes within the limits.
std::optional<WindowSize> ParseWindowSize(std::string_view text);
std::string FormatWindowSize(const WindowSize& size);

std::string WindowSizePath(const std::string& dataDir);
// The remembered size, or the default one where the file is missing or unreadable.
WindowSize LoadWindowSize(const std::string& dataDir);
// Written whole or not at all (a temporary file renamed over the old one); false with *error.
bool SaveWindowSize(const std::string& dataDir, const WindowSize& size, std::string* error);

}  // namespace desktop
