// The window's made textures: each kind of surface keeps the colour's mean (grey around one
// half), varies (except a plain one), and tiles without a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/render/surfaces.h"

namespace {

TEST(Surfaces, EachKindTilesAroundMidGrey) {
  constexpr int n = 128;
  for (int kind = 0; kind < render::kSurfaceKinds; ++kind) {
    SCOPED_TRACE(kind);
    auto surface = static_cast<engine::Surface>(kind);
    std::vector<std::uint8_t> t = render::SurfaceTexture(surface, n);
    ASSERT_EQ(t.size(), static_cast<std::size_t>(n * n));
    double sum = 0, squares = 0;
    for (std::uint8_t g : t) {
      sum += g;
      squares += static_cast<double>(g) * g;
    }
    double mean = sum / (n * n), spread = std::sqrt(squares / (n * n) - mean * mean);
    EXPECT_NEAR(mean, 128.0, 22.0);
    if (surface == engine::Surface::Plain)
      EXPECT_LT(spread, 0.5);
    else
      EXPECT_GT(spread, 3.0);
    // Across the wrap the step is no larger than steps inside the texture.
    double inside = 0, across = 0;
    for (int y = 0; y < n; ++y) {
      inside += std::abs(t[y * n + n / 2] - t[y * n + n / 2 - 1]);
      across += std::abs(t[y * n] - t[y * n + n - 1]);
    }
    EXPECT_LT(across, inside * 2.0 + 2.0 * n);
    EXPECT_GT(render::SurfaceTile(surface), 0.0f);
  }
}

}  // namespace
