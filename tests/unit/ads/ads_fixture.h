// The kept ads object of the first scene, taken from scenes/Start.json, in a world of its own:
// a memory store, a 60 fps clock, the simulated network reset, and every log line captured.
// A test may change the components' values before their creation step, as a scenario's
// `override` does.
#pragma once

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "game/register.h"
#include "network_settings.h"
#include "platform/ads_sdk/network.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"
#include "support/game_registry.h"

namespace adstest {

using engine::GameObject;
using engine::Ref;

// The "AdsManager" object of the first scene, alone in a scene.
inline std::string AdsObjectScene() {
  std::ifstream in(SITEWORK_SOURCE_DIR "/scenes/Start.json");
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json scene = nlohmann::json::parse(text.str());
  nlohmann::json kept = nlohmann::json::array();
  for (auto& object : scene["objects"])
    if (object["name"] == "AdsManager") kept.push_back(object);
  return nlohmann::json{{"objects", kept}}.dump();
}

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sinks_ = engine::Log::SetSink([this](engine::LogKind kind, std::string_view line) {
      if (kind == engine::LogKind::Error) errors.emplace_back(line);
      lines.emplace_back(line);
    });
    game::AdsController::Instance.reset();
    ads_sdk::Network::Instance().Reset();
    world = std::make_unique<engine::World>();
    world->SetRegistry(test_support::GameRegistry());
    world->SetStore(std::make_unique<engine::MemoryStore>());
  }
  void TearDown() override {
    world.reset();
    game::AdsController::Instance.reset();
    ads_sdk::Network::Instance().Reset();
    engine::Log::RestoreSinks(std::move(sinks_));
  }

  // Launches the ads object in debug mode; `controller` and `client` may change values first.
  void Launch(std::function<void(game::AdsController&)> controller = {},
              std::function<void(game::AdmobManager&)> client = {}) {
    world->AddCreationHook([controller, client](engine::Component& c) {
      if (auto* a = dynamic_cast<game::AdsController*>(&c)) {
        a->DebugMode = true;
        if (controller) controller(*a);
      }
      if (auto* m = dynamic_cast<game::AdmobManager*>(&c); m && client) client(*m);
    });
    auto start = engine::scene::LoadSceneText(world->registry(), AdsObjectScene(), "Start.json", "Start");
    world->SetBuildList({start, {"Idle", [](engine::World&) {}}});
    world->Launch();
    world->Tick(1.0 / fps);
  }
  void Frames(long long n) {
    for (long long i = 0; i < n; ++i) world->Tick(1.0 / fps);
  }
  void Seconds(double s) { Frames(std::llround(s * fps)); }

  game::AdsController& ads() { return *game::AdsController::Instance; }
  game::AdmobManager& client() { return *ads()._admobManager; }
  ads_sdk::Network& network() { return ads_sdk::Network::Instance(); }
  bool Logged(std::string_view line) const {
    for (auto& l : lines)
      if (l == line) return true;
    return false;
  }
  std::size_t Count(std::string_view line) const {
    std::size_t n = 0;
    for (auto& l : lines) n += l == line;
    return n;
  }

  int fps = 60;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> errors, lines;

 private:
  std::vector<engine::LogSink> sinks_;
};

}  // namespace adstest
