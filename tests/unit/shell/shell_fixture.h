// A world built in code for the shell's component tests: scenes as populate functions, a
// 60 fps clock, a memory store and every error line captured.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/shell/AudioSystem1.h"
#include "game/shell/Mainmanu.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/engine/store.h"
#include "platform/engine/world.h"
#include "platform/vehicle/vehicle_settings.h"
#include "support/game_registry.h"

namespace shelltest {

using engine::GameObject;
using engine::Ref;

class ShellTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    sinks_ = engine::Log::SetSink([this](engine::LogKind kind, std::string_view line) {
      if (kind == engine::LogKind::Error) errors.emplace_back(line);
      lines.emplace_back(line);
    });
    // Process-wide state a new run starts from.
    game::Mainmanu::levelno = 0;
    game::AudioSystem1::ForgetLastSlider();
    engine::vehicle::VehicleSettings::SetMobileController(engine::vehicle::MobileControlStyle::SteeringWheel);
    scenes_.clear();
    errors.clear();
    lines.clear();
    world = std::make_unique<engine::World>();
    world->SetRegistry(test_support::GameRegistry());
  }
  void TearDown() override {
    world.reset();
    engine::Log::RestoreSinks(std::move(sinks_));
  }

  // A scene of the build list, in build order.
  void AddScene(std::string name, std::function<void(engine::World&)> populate) {
    scenes_.push_back({std::move(name), std::move(populate)});
  }
  void Launch() {
    world->SetBuildList(scenes_);
    world->Launch();
    world->Tick(kFrame);  // the first frame stays at time 0
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Tick(kFrame);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kFrame))); }

  // A new object of the scene being populated (a root, or a child of parent).
  static Ref<GameObject> Make(engine::World& w, std::string name, const Ref<GameObject>& parent = {},
                              bool active = true) {
    auto object = w.CreateObject(std::move(name), parent.get());
    if (!active) object->SetActive(false);
    return object;
  }

  engine::Store& store() { return world->store(); }
  std::string scene() const { return world->activeSceneName(); }

  std::unique_ptr<engine::World> world;
  std::vector<std::string> errors;
  std::vector<std::string> lines;

 private:
  std::vector<engine::SceneDefinition> scenes_;
  std::vector<engine::LogSink> sinks_;
};

}  // namespace shelltest
