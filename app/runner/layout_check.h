// The layout faults of the screen as it now stands, for the `layout` value.
//
// A fault is a shown text that does not fit its rectangle, or that something drawn above it
// overlaps; a shown interactable control that a tap at its centre would not reach, or that
// is more than a fifth covered by something drawn above it; a shown control or text that
// lies outside the screen, or a control that reaches into the screen's safe-area insets; a
// shown control whose touch area, as taps across its centre reach it, is under 48 dp on a side;
// a shown text whose contrast on its background is under 4.5:1 (text_contrast.h). Ad banners
// on screen are drawn above everything. A panel that covers the whole screen is a modal
// screen: what lies under it is not judged.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/screen_layout.h"

namespace engine {
class World;
}

namespace runner {

// Something drawn over the canvases that takes the pointer too (an ad banner).
struct Overlay {
  std::string name;
  engine::PixelBox rect{0.0f};
};

// One line per fault, naming the objects.
std::vector<std::string> LayoutFaults(const engine::World& world, int width, int height,
                                      const std::vector<Overlay>& overlays);

// The banners the simulated ad network has on screen, where they sit on this screen.
std::vector<Overlay> BannersOnScreen(int width, int height, const engine::SafeInsets& insets = {});

}  // namespace runner
