// Values read from outside a run, between its frames (the browser page's query hook).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/query.h"
#include "platform/scene/scene_loader.h"
#include "runner_fixture.h"
#include "support/game_registry.h"

namespace runner {
namespace {

// A run of the test scenes kept alive after its scenario, as the page's live game is.
struct LiveRun {
  Extensions extensions;
  engine::World world;
  Output output;
  std::unique_ptr<Run> run;

  explicit LiveRun(std::string_view scenario) {
    RegisterAllExtensions(extensions);
    Scenario parsed = runner_test::Read(scenario, extensions);
    world.SetRegistry(test_support::GameRegistry());
    world.SetBuildList(
        engine::scene::LoadBuildList(world.registry(), SITEWORK_SOURCE_DIR "/tests/scenes/runner/build.json"));
    world.device().screenWidth = 1280;
    world.device().screenHeight = 720;
    run = std::make_unique<Run>(world, output, extensions, RunOptions{});
    EXPECT_EQ(run->Play(parsed), 0) << output.text();
  }
};

TEST(Query, ReadsWhatPrintPrints) {
  const std::vector<std::string> expressions = {
      "text Canvas/Title",
      "screen-rect Canvas/Play",
      "screen-rect.w Canvas/Play",
      "shown Canvas/Play",
      "position Probe",
      "scene",
      "layout",
      "field ScenarioProbe.label",
  };
  std::string printing = "frames 3\n";
  for (const std::string& e : expressions) printing += "print " + e + "\n";
  LiveRun printed(printing);
  LiveRun queried("frames 3\n");
  for (const std::string& e : expressions) {
    Reading reading = Query(*queried.run, e);
    ASSERT_TRUE(reading.ok()) << e << ": " << reading.problem;
    std::string record = "0.033 print " + e + " = " + reading.text + "\n";
    EXPECT_NE(printed.output.text().find(record), std::string::npos) << record << printed.output.text();
  }
  // The layout faults go to the log before the value, as print writes them.
  EXPECT_NE(queried.output.text().find("log layout: control \"Canvas/Play\""), std::string::npos)
      << queried.output.text();
}

// A browser's canvas has devicePixelRatio screen pixels to a CSS pixel: the rectangle a tap
// is aimed at is in CSS pixels, the layout itself unchanged.
TEST(Query, ScreenRectIsInCssPixelsOnADenserScreen) {
  LiveRun live("frames 1\n");
  const std::string screenPixels = Query(*live.run, "screen-rect Canvas/Play").text;
  ASSERT_EQ(screenPixels, "540.000 333.333 200.000 53.333");
  live.world.device().cssPixelRatio = 2.0f;
  EXPECT_EQ(Query(*live.run, "screen-rect Canvas/Play").text, "270.000 166.667 100.000 26.667");
  EXPECT_EQ(Query(*live.run, "screen-rect.w Canvas/Play").text, "100.000");
  EXPECT_EQ(Query(*live.run, "size Canvas/Play").text, "300.000 80.000");
}

TEST(Query, WhatCannotBeReadIsSaidAndTheRunGoesOn) {
  LiveRun live("frames 1\n");
  struct Case {
    std::string expression, problem;
  } cases[] = {
      {"text Canvas/Nope", "Canvas/Nope: no such object"},
      {"volume Probe", "Probe: has no AudioSource"},
      {"colour Probe", "unknown value \"colour\""},
      {"", "missing value"},
      {"text \"Canvas", "a quoted text is not closed"},
      {"text Canvas/Title Canvas/Play", "unexpected \"Canvas/Play\""},
  };
  for (const Case& c : cases) {
    Reading reading = Query(*live.run, c.expression);
    EXPECT_FALSE(reading.ok()) << c.expression;
    EXPECT_NE(reading.problem.find(c.problem), std::string::npos) << c.expression << ": " << reading.problem;
  }
  EXPECT_FALSE(live.run->failed());
  EXPECT_EQ(live.output.text().find(" fail "), std::string::npos) << live.output.text();
  EXPECT_TRUE(live.run->Frame());
  EXPECT_EQ(Query(*live.run, "scene").text, "RunnerMain");
}

}  // namespace
}  // namespace runner
