// The page's side of what a phone gives a game (web/page_phone.js): the screen's safe-area
// insets as the page has them (CSS's env(safe-area-inset-*), measured on the page's #safe-area
// element) for the engine's device state, and the screen kept awake.
#pragma once

#include "platform/engine/device.h"

namespace web {

// In dp of a screen of this height, for a canvas of this many pixels per CSS pixel.
engine::SafeInsets PageSafeInsets(float pixelsPerCss, int screenHeight);

// Asks the page to hold a screen wake lock (or to let it go).
void PageKeepAwake(bool awake);

}  // namespace web
