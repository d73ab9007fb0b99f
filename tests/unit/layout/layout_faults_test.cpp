// The layout faults the runner's `layout` value counts, on small screens built in code.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/layout_check.h"
#include "layout_screen.h"
#include "platform/engine/engine.h"

namespace {

using engine::GameObject;
using engine::Ref;
using layout_testing::Screen;

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

}  // namespace

TEST(LayoutFaults, ControlsAndLabelsThatFitAndStandApartHaveNone) {
  Screen s;
  s.Panel("Backdrop", 0, 0, 1920, 600);
  s.Button("Play", 800, 100, 320, 120);
  s.Label("Title", "Sitework", 700, 700, 520, 100);
  auto faults = s.Faults();
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(LayoutFaults, ATextTooBigForItsRectangleDoesNotFit) {
  Screen s;
  auto wrapped = s.Label("Wrapped", "a message that wraps onto more lines than it has room for", 100, 100, 300, 50);
  auto single = s.Label("Single", "LEVEL COMPLETE", 600, 500, 100, 60);
  single->GetComponent<engine::Text>()->wrap = false;
  auto faults = s.Faults();
  ASSERT_EQ(faults.size(), 2u) << Joined(faults);
  EXPECT_NE(faults[0].find("text \"Canvas/Wrapped\" does not fit its rectangle"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("text \"Canvas/Single\" does not fit its rectangle"), std::string::npos) << faults[1];
}

TEST(LayoutFaults, AnIconDrawnOverALabelOverlapsIt) {
  Screen s;
  auto button = s.Button("Level2", 100, 100, 400, 200);
  button->GetComponent<engine::Button>()->interactable = false;  // locked: only its label is judged
  // The lock sits over the middle of the level's name.
  s.Panel("Lock", 150, 75, 100, 100, button.get());
  auto faults = s.Faults();
  ASSERT_EQ(faults.size(), 1u) << Joined(faults);
  EXPECT_EQ(faults[0], "layout: text \"Canvas/Level2/Label\" is overlapped by \"Canvas/Level2/Lock\"");
  // Beside the label's lines it is no fault: the label's rectangle may be wider than its text.
  button->children()[1]->GetComponent<engine::RectTransform>()->anchoredPosition = {10, 60};
  faults = s.Faults();
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(LayoutFaults, WhatIsDrawnBelowATextOrAControlIsItsBackground) {
  Screen s;
  auto panel = s.Panel("Panel", 0, 0, 1000, 1000);
  s.Label("Caption", "Caption", 100, 800, 400, 100, panel.get());
  s.Button("Go", 100, 100, 400, 200);  // its own label lies over it
  auto faults = s.Faults();
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(LayoutFaults, ABannerOverAControlCoversItAndTakesItsTaps) {
  Screen s;
  s.Button("Lift", 100, 0, 400, 200);     // under the banner at its centre
  s.Button("Done", 1500, 230, 400, 200);  // the banner takes a tenth of it
  runner::Overlay banner{"ad banner b (732x90 adaptive)", {0, 830, 1920, 250}};
  auto faults = s.Faults({banner});
  ASSERT_EQ(faults.size(), 3u) << Joined(faults);
  EXPECT_EQ(faults[0],
            "layout: control \"Canvas/Lift\" is not reached by a tap at its centre (ad banner b (732x90 adaptive) "
            "takes it)");
  EXPECT_EQ(faults[1], "layout: control \"Canvas/Lift\" is 100% covered by ad banner b (732x90 adaptive)");
  EXPECT_EQ(faults[2], "layout: text \"Canvas/Lift/Label\" is overlapped by ad banner b (732x90 adaptive)");
}

TEST(LayoutFaults, AControlCoveredBeyondAFifthOrBlockedAtItsCentre) {
  Screen s;
  s.Button("Gas", 1500, 100, 300, 300);
  s.Button("Skip", 1650, 250, 300, 150);  // over the pedal's upper right corner, a quarter of it
  s.Button("Brake", 100, 100, 300, 300);
  // An invisible catcher over the middle of Brake: nothing shows, but the tap goes to it.
  auto catcher = s.Rect("Catcher", 200, 200, 100, 100);
  catcher->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
  catcher->AddComponent<engine::EventTrigger>();
  auto faults = s.Faults();
  std::string all = Joined(faults);
  EXPECT_NE(all.find("control \"Canvas/Gas\" is 25% covered by \"Canvas/Skip\""), std::string::npos) << all;
  EXPECT_NE(all.find("control \"Canvas/Brake\" is not reached by a tap at its centre (\"Canvas/Catcher\" takes it)"),
            std::string::npos)
      << all;
  // The skip button off the screen's right edge is out of it as well.
  EXPECT_NE(all.find("control \"Canvas/Skip\" lies outside the screen (1650 680 300 150)"), std::string::npos) << all;
  // Skip crowds the pedal's touch area too.
  EXPECT_NE(all.find("control \"Canvas/Gas\" takes taps over 48x"), std::string::npos) << all;
  EXPECT_EQ(faults.size(), 6u) << all;  // and the pedal's label under Skip, and Skip's own touch area
}

// 48 dp is 133 px on a 1080 px screen. A smaller control takes taps over its touch area, the
// rectangle grown about its centre; neighbours share the gap, and the screen's edge cuts it.
TEST(LayoutFaults, EveryControlTakesTapsOver48DpUnlessCrowdedOrCut) {
  Screen s;
  auto icon = [&](const std::string& name, float x, float y, float w, float h) {
    s.Panel(name, x, y, w, h)->AddComponent<engine::Button>();
  };
  icon("Alone", 400, 400, 60, 60);
  icon("Left", 800, 400, 60, 60);  // centres 80 px apart
  icon("Right", 880, 400, 60, 60);
  icon("Edge", 0, 700, 100, 100);    // its centre 50 px from the left edge
  icon("Wide", 1200, 400, 300, 40);  // long enough, too thin: grown to 133 px tall
  auto faults = s.Faults();
  std::string all = Joined(faults);
  for (const char* crowded : {"Left", "Right", "Edge"})
    EXPECT_NE(all.find(fmt::format("control \"Canvas/{}\" takes taps over", crowded)), std::string::npos) << all;
  EXPECT_NE(all.find("\"Canvas/Edge\" takes taps over 42x48 dp, under 48 dp"), std::string::npos) << all;
  EXPECT_EQ(faults.size(), 3u) << all;

  // The taps themselves: just outside a small control's drawing, and between two neighbours.
  auto widgets = engine::LayOutScreen(s.world, 1920, 1080);
  auto target = [&](float x, float y) {
    GameObject* hit = engine::PointerTarget(widgets, {x, 1080 - y});
    return hit ? hit->name() : std::string("nothing");
  };
  EXPECT_EQ(target(430, 430), "Alone");
  EXPECT_EQ(target(400 - 30, 430), "Alone");  // 30 px left of its drawn edge
  EXPECT_EQ(target(430, 400 + 60 + 30), "Alone");
  EXPECT_EQ(target(400 - 50, 430), "nothing");  // beyond 66 px from its centre
  EXPECT_EQ(target(865, 430), "Left");
  EXPECT_EQ(target(875, 430), "Right");
  EXPECT_EQ(target(1350, 400 + 40 + 40), "Wide");
}

TEST(LayoutFaults, AFullScreenPanelIsModalAndWhatLiesUnderItIsNotJudged) {
  Screen s;
  s.Button("Pedal", 100, 100, 300, 300);
  s.Button("Overlapping", 200, 200, 300, 300);
  auto faults = s.Faults();
  EXPECT_FALSE(faults.empty());
  auto modal = s.Panel("Pause", 0, 0, 1920, 1080);
  s.Button("Resume", 800, 400, 320, 120);
  faults = s.Faults();
  EXPECT_TRUE(faults.empty()) << Joined(faults);
  // Hidden, it judges nothing and hides nothing.
  modal->SetActive(false);
  EXPECT_FALSE(s.Faults().empty());
}

TEST(LayoutFaults, HiddenAndNotInteractableThingsAreNotControls) {
  Screen s;
  auto hidden = s.Button("Hidden", 100, 100, 300, 300);
  hidden->SetActive(false);
  s.Button("Below", 100, 100, 300, 300);
  auto over = s.Panel("Over", 100, 100, 300, 300);
  over->AddComponent<engine::Button>()->interactable = false;
  auto faults = s.Faults();
  // Below is covered; Over, not interactable, is no control; Hidden is not shown.
  ASSERT_EQ(faults.size(), 3u) << Joined(faults);
  EXPECT_NE(Joined(faults).find("\"Canvas/Below\" is 100% covered by \"Canvas/Over\""), std::string::npos);
}
