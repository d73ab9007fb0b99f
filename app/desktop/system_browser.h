// Opening an address in the player's browser: the window's implementation of the engine's
// device().openUrl. The engine checks the address (http and https only) before it gets here.
#pragma once

#include <string>

namespace desktop {

// Launches the system's opener for an address, without a shell (posix_spawn of xdg-open).
void OpenUrlWithSystemBrowser(const std::string& url);

}  // namespace desktop
