// The driving axes as the game reads them: keys and a controller's analog reading together.
#include <gtest/gtest.h>

#include "platform/engine/input.h"
#include "platform/engine/world.h"

using namespace engine;

namespace {

// One table row: the held keys and the stick reading go in, and the two axis values expected from
// them come out. The name becomes part of the generated test's name, so it must be unique and hold
// only letters and digits.
struct AxisCase {
  const char* name;
  std::vector<Key> held;
  float analogH, analogV;
  float horizontal, vertical;
};

class DriveAxes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(DriveAxes, KeysAndAnalogAddAndStayWithinOne) {
  const AxisCase& c = GetParam();
  World world;
  for (Key key : c.held) world.input().Press(key);
  world.input().SetAnalog(c.analogH, c.analogV);
  world.input().BeginFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
  // A name that is neither axis reads as 0 instead of throwing.
  EXPECT_FLOAT_EQ(Input::GetAxis("Sideways"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Input, DriveAxes,
    ::testing::Values(AxisCase{"Rest", {}, 0, 0, 0, 0}, AxisCase{"KeysOnly", {Key::D, Key::UpArrow}, 0, 0, 1, 1},
                      AxisCase{"StickOnly", {}, -0.4f, 0.75f, -0.4f, 0.75f},
                      AxisCase{"KeyAndStickSameWayClamped", {Key::RightArrow}, 0.5f, 0, 1, 0},
                      AxisCase{"KeyAgainstStick", {Key::A, Key::S}, 0.25f, 0.5f, -0.75f, -0.5f},
                      AxisCase{"BothArrowsCancel", {Key::LeftArrow, Key::RightArrow}, 0, -1, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Input, AnAnalogReadingHoldsUntilSetAgain) {
  World world;
  world.input().SetAnalog(0.5f, -0.5f);
  for (int frame = 0; frame < 3; ++frame) {
    world.input().BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  }
  // No BeginFrame follows, so a new reading has to count at once and not from the next frame.
  world.input().SetAnalog(0, 0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

}  // namespace
