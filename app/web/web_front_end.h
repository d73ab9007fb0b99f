// The browser page's front end: the game drawn into the page's canvas with WebGL 2 through the
// shared renderer (app/render), the player's fingers, mouse and keys from the page, the page
// being hidden and shown as the app going to the background and back, and the synthesized sound
// through Web Audio. The page's script (web/page.js) calls the sw_* functions of page_api.h.
#pragma once

#include <memory>
#include <string>

#include "app/runner/front_end.h"

namespace web {

// Takes the canvas "#canvas" of the page; nullptr with *error set when WebGL 2 cannot be had.
std::unique_ptr<runner::FrontEnd> CreateFrontEnd(const runner::FrontEndOptions& options, std::string* error);

}  // namespace web
