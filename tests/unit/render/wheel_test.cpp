// The steering wheel's turn for a pointer's move: the pointer's angle about the hub towards the
// rim, a sideways move near the hub, where the angle would swing with a finger's jitter, and to
// the end of a drag that started there.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "app/render/canvas_view.h"

namespace {

constexpr float kRadius = 100.0f;  // lever: 60 pixels from the hub
const glm::vec2 kHub{500.0f, 300.0f};

struct TurnCase {
  const char* what;
  glm::vec2 from, to;  // from the hub
  float degrees;
  bool hubGrip = false;
};

class WheelTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(WheelTurn, Degrees) {
  const TurnCase& c = GetParam();
  EXPECT_NEAR(render::WheelTurn(kHub + c.from, kHub + c.to, kHub, kRadius, c.hubGrip), c.degrees, 0.01f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Moves, WheelTurn,
                         ::testing::Values(
                             // Towards the rim: the pointer's angle, clockwise (to the right) positive, y down.
                             TurnCase{"rim, top to right: a quarter right", {0, -90}, {90, 0}, 90.0f},
                             TurnCase{"rim, top to left: a quarter left", {0, -90}, {-90, 0}, -90.0f},
                             TurnCase{"rim, bottom moved right: turns it left", {0, 80}, {80, 80}, -45.0f},
                             TurnCase{"rim, straight out: no turn", {0, -70}, {0, -95}, 0.0f},
                             // Near the hub: a sideways move at the lever's distance, whichever side of the hub.
                             TurnCase{"hub, a pixel right of a pixel below it", {0, 0.3f}, {1, 0.3f}, 0.9549f},
                             TurnCase{"hub, 30 px left", {10, 5}, {-20, 5}, -28.648f},
                             TurnCase{"hub, up and down only: no turn", {0, -5}, {0, 20}, 0.0f},
                             TurnCase{"from the hub out to the rim", {0, 0}, {62.832f, -80}, 60.0f},
                             TurnCase{"gripped at the hub, pushed on past the lever", {70, 0}, {80, 0}, 9.549f, true},
                             TurnCase{"gripped at the hub, down on the right: no turn", {70, 0}, {70, 40}, 0.0f, true}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST(WheelHubGrip, WithinTheLever) {
  EXPECT_TRUE(render::WheelHubGrip(kHub + glm::vec2(0, -59), kHub, kRadius));
  EXPECT_FALSE(render::WheelHubGrip(kHub + glm::vec2(0, -61), kHub, kRadius));
}

}  // namespace
