// The textures of the 3D view, made when the window opens (no image files): a grey detail
// texture for each kind of surface, centred on mid-grey so that it varies the renderer's colour
// without changing its mean, and the sky's clouds. Every texture tiles seamlessly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/renderer.h"

namespace render {

constexpr int kSurfaceKinds = 9;  // engine::Surface's members, in order

// size x size grey levels, one byte each.
std::vector<std::uint8_t> SurfaceTexture(engine::Surface surface, int size);
// How many metres one repeat of the surface's texture covers.
float SurfaceTile(engine::Surface surface);
// size x size cloud cover, 0 clear to 255 thick.
std::vector<std::uint8_t> CloudTexture(int size);

}  // namespace render
