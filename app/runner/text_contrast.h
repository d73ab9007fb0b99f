// The contrast of the shown texts on what is drawn behind them, for the `layout` value.
//
// A text's background is the stack of plain images under the middle of its lines, down to the
// first opaque one, each over the one below in its own opacity; the text's colour is laid over
// that in its own. Where the stack has no opaque image the 3D view shows through it: the text
// must read on the stack over black and over white alike. A text with a picture (a sprite) or
// with nothing of the canvas behind it is not judged: its background is not one colour.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/screen_layout.h"

namespace runner {

// The lowest contrast ratio a text may have on its background.
constexpr float kTextContrast = 4.5f;

// The relative luminance of a colour given in sRGB, 0 to 1.
float RelativeLuminance(glm::vec3 srgb);
// The contrast ratio of two colours, 1 to 21.
float ContrastRatio(glm::vec3 a, glm::vec3 b);

// One line per shown text from widget `first` on whose contrast is under kTextContrast.
std::vector<std::string> TextContrastFaults(const std::vector<engine::ScreenWidget>& widgets, std::size_t first);

}  // namespace runner
