// The desktop front end: the game in an SDL window with an OpenGL view of the active scene, its
// canvases, the simulated ad network's ads and forms, and synthesized sound.
#pragma once

#include <memory>
#include <string>

#include "app/runner/front_end.h"

namespace desktop {

// Opens the window; nullptr with *error set when no window can be had.
std::unique_ptr<runner::FrontEnd> CreateFrontEnd(const runner::FrontEndOptions& options, std::string* error);

}  // namespace desktop
