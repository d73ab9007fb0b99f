// A world with the physics backend and a scene built in code, stepped one physics step per
// frame (frames of 0.02 s), for the physics, vehicle and machine tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/levels/Gamemanager.h"
#include "game/register.h"
#include "platform/engine/engine.h"
#include "platform/physics/bullet_physics.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/game_registry.h"

namespace vehicletest {

using engine::GameObject;
using engine::Ref;

class WorldTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 0.02;

  void SetUp() override {
    sinks_ = engine::Log::SetSink([this](engine::LogKind kind, std::string_view line) {
      (kind == engine::LogKind::Error ? errors : lines).emplace_back(line);
    });
    world = std::make_unique<engine::World>();
    world->SetRegistry(test_support::GameRegistry());
    world->SetPhysics(engine::physics::CreatePhysicsBackend());
  }
  void TearDown() override {
    world.reset();
    engine::Log::RestoreSinks(std::move(sinks_));
  }

  // Creates the scene with `populate` and runs its first frame (time 0, no physics step yet).
  void Build(std::function<void(engine::World&)> populate) {
    world->SetBuildList({{"Test", std::move(populate)}});
    world->Launch();
    world->Tick(kStep);
  }
  // Runs frames of one physics step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world->Tick(kStep);
  }
  void Seconds(double s) { Steps(static_cast<int>(s / kStep + 0.5)); }

  static Ref<GameObject> Object(engine::World& w, std::string name, glm::vec3 position = glm::vec3(0.0f),
                                const Ref<GameObject>& parent = {}) {
    auto object = w.CreateObject(std::move(name), parent.get());
    object->transform().SetPosition(position);
    return object;
  }
  // The level manager with stand-ins for the GamePlay scene's staged objects: its third to fifth
  // levels' lists as long as the scene's, so that every index their stages use exists. The
  // manager is switched off: its own level start is not under test; routines started on it run.
  static Ref<game::Gamemanager> StandInLevelManager(engine::World& w) {
    auto gm = Object(w, "GameManager")->AddComponent<game::Gamemanager>();
    gm->SetEnabled(false);
    using List = std::vector<Ref<GameObject>> game::Gamemanager::*;
    const std::tuple<List, const char*, int> lists[] = {{&game::Gamemanager::scene_lvl_3, "lvl3_", 11},
                                                        {&game::Gamemanager::scene_lvl_4, "lvl4_", 17},
                                                        {&game::Gamemanager::scene_lvl_5, "lvl5_", 7}};
    for (auto [list, prefix, length] : lists)
      for (int i = 0; i < length; ++i) (gm.get()->*list).push_back(Object(w, prefix + std::to_string(i)));
    return gm;
  }
  // A flat static floor whose top is at y = 0.
  static Ref<GameObject> Ground(engine::World& w, float size = 400.0f) {
    auto ground = Object(w, "ground", {0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {size, 1.0f, size};
    return ground;
  }
  static Ref<engine::Rigidbody> Body(const Ref<GameObject>& object, float mass = 1.0f) {
    auto body = object->AddComponent<engine::Rigidbody>();
    body->mass = mass;
    return body;
  }

  // A truck standing on the ground at `position`: a chassis box above four wheels.
  static Ref<engine::vehicle::VehicleController> Truck(engine::World& w, std::string name, glm::vec3 position) {
    auto truck = Object(w, std::move(name), position);
    auto chassis = truck->AddComponent<engine::BoxCollider>();
    chassis->size = {2.0f, 1.2f, 4.5f};
    chassis->center = {0.0f, 1.0f, 0.0f};
    Body(truck, 2000.0f)->drag = 0.01f;
    auto vehicle = truck->AddComponent<engine::vehicle::VehicleController>();
    vehicle->maxEngineTorque = 24000.0f;
    vehicle->maxBrakeTorque = 30000.0f;
    vehicle->wheels.wheelHeight = 0.8f;
    return vehicle;
  }

  int Count(std::string_view line) const {
    int n = 0;
    for (auto& l : lines) n += l == line;
    return n;
  }

  std::unique_ptr<engine::World> world;
  std::vector<std::string> lines, errors;

 private:
  std::vector<engine::LogSink> sinks_;
};

// Records the trigger contacts its object hears, as "enter:NAME" and "exit:NAME".
class ContactProbe : public engine::Component {
 public:
  std::vector<std::string> heard;
  void OnTriggerEnter(engine::Collider& other) override { heard.push_back("enter:" + other.name()); }
  void OnTriggerExit(engine::Collider& other) override { heard.push_back("exit:" + other.name()); }
};

}  // namespace vehicletest
