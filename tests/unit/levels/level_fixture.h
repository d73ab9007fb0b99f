// A "GamePlay" scene built in code for the level tests: the level manager with every list,
// panel, vehicle and sound it switches, a music settings slider, and a "Mainmanu" to go home to.
// Staging entries start switched off; a test switches on what its case needs.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/levels/Gamemanager.h"
#include "game/levels/Gameplay.h"
#include "game/register.h"
#include "game/shell/AudioSystem1.h"
#include "game/shell/Mainmanu.h"
#include "game/shell/levellocks.h"
#include "game/vehicles/ObjectRotation.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"
#include "support/game_registry.h"

namespace leveltest {

using engine::GameObject;
using engine::Ref;
using ObjectList = std::vector<Ref<GameObject>>;

class LevelTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    sinks_ = engine::Log::SetSink([this](engine::LogKind kind, std::string_view line) {
      if (kind == engine::LogKind::Error) errors.emplace_back(line);
    });
    Reset();
  }
  void TearDown() override {
    world.reset();
    engine::Log::RestoreSinks(std::move(sinks_));
  }

  // A fresh run: a new world and store, and the process-wide state a launch starts from.
  void Reset() {
    world.reset();
    errors.clear();
    musicSlider = 0.5f;
    game::Mainmanu::levelno = 0;
    game::AudioSystem1::ForgetLastSlider();
    game::Gamemanager::instance.reset();
    game::Gameplay::instance.reset();
    engine::vehicle::VehicleSettings::SetMobileController(engine::vehicle::MobileControlStyle::SteeringWheel);
    world = std::make_unique<engine::World>();
    world->SetRegistry(test_support::GameRegistry());
    world->SetStore(std::make_unique<engine::MemoryStore>());
  }

  // Builds the scenes and plays the first frame of "GamePlay" on the given level; `edit` may
  // change the scene (shorten a list, drop a reference) before the level manager starts.
  void Launch(int level, std::function<void(game::Gamemanager&)> edit = {}) {
    game::Mainmanu::levelno = level;
    edit_ = std::move(edit);
    world->SetBuildList({{"GamePlay", [this](engine::World& w) { Populate(w); }},
                         {"Mainmanu", [](engine::World& w) { w.CreateObject("Menu"); }}});
    world->Launch();
    world->Tick(kFrame);  // frame 0: time 0, Start runs
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Tick(kFrame);
  }
  // Runs until `s` seconds of game time have passed since the start of the first frame.
  void RunTo(double s) { Frames(static_cast<int>(std::lround(s / kFrame)) - static_cast<int>(world->frameCount())); }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kFrame))); }

  // Game time of the current frame (the time scale stays 1 in these tests).
  double Now() const { return static_cast<double>(world->frameCount()) / 60.0; }

  // The frame, in seconds, at which `condition` first holds, running at most `limit` seconds more.
  double WhenHolds(const std::function<bool()>& condition, double limit = 120) {
    for (int i = 0; i < std::lround(limit / kFrame); ++i) {
      world->Tick(kFrame);
      if (condition()) return Now();
    }
    return -1;
  }

  // A trigger contact between the vehicle and a zone, as the physics delivers it.
  void Enter(const Ref<GameObject>& vehicle, const Ref<GameObject>& zone) {
    world->DeliverTriggerEnter(*vehicle->GetComponent<engine::Collider>(), *zone->GetComponent<engine::Collider>());
  }
  void Exit(const Ref<GameObject>& vehicle, const Ref<GameObject>& zone) {
    world->DeliverTriggerExit(*vehicle->GetComponent<engine::Collider>(), *zone->GetComponent<engine::Collider>());
  }

  // A zone with a trigger collider in the active level.
  Ref<GameObject> Zone(const std::string& name) {
    auto zone = world->CreateObject(name);
    zone->AddComponent<engine::BoxCollider>()->isTrigger = true;
    return zone;
  }

  game::Gamemanager& gm() { return *manager; }
  static bool On(const Ref<GameObject>& o) { return o && o->activeSelf(); }
  float Drag(const Ref<GameObject>& vehicle) { return vehicle->GetComponent<engine::Rigidbody>()->drag; }
  glm::vec2 CameraSetting() {
    auto camera = gm().rcccam->GetComponent<engine::vehicle::FollowCamera>();
    return {camera->distance, camera->height};
  }
  float EngineSound(const Ref<GameObject>& vehicle) {
    return vehicle->GetComponent<engine::vehicle::VehicleController>()->maxEngineSoundVolume;
  }
  template <class C>
  bool Enabled(const Ref<GameObject>& o) {
    return o->GetComponent<C>()->enabled();
  }
  int Coins() { return engine::Prefs::GetInt("coinss"); }
  bool ErrorLogged(std::string_view part) const {
    for (auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  // A field of a component through the registry, as the scene sets it (private ones too).
  template <class T>
  static T& FieldOf(engine::Component& component, std::string_view path) {
    const auto* info = test_support::GameRegistry().Of(component);
    return *static_cast<T*>(engine::reflect::ResolvePath(*info, &component, path).address);
  }

  float musicSlider = 0.5f;  // the settings slider the level reads
  std::unique_ptr<engine::World> world;
  Ref<game::Gamemanager> manager;
  std::vector<std::string> errors;

 private:
  Ref<GameObject> Make(engine::World& w, std::string name, const Ref<GameObject>& parent, bool active) {
    auto object = w.CreateObject(std::move(name), parent.get());
    if (!active) object->SetActive(false);
    return object;
  }

  Ref<GameObject> Vehicle(engine::World& w, std::string name, const Ref<GameObject>& level) {
    auto v = Make(w, std::move(name), level, false);
    v->SetTag("Player");
    v->AddComponent<engine::Rigidbody>();
    v->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto play = v->AddComponent<game::Gameplay>();
    play->effect = v->AddComponent<engine::ParticleSystem>();
    v->AddComponent<engine::vehicle::VehicleController>();
    return v;
  }

  ObjectList List(engine::World& w, const std::string& prefix, int count, const Ref<GameObject>& level) {
    ObjectList list;
    for (int i = 0; i < count; ++i) list.push_back(Make(w, prefix + std::to_string(i), level, false));
    return list;
  }

  void Populate(engine::World& w) {
    // The music settings start first, as the main menu's would have.
    auto settings = Make(w, "Settings", {}, true);
    auto slider = Make(w, "MusicSlider", settings, true)->AddComponent<engine::Slider>();
    slider->SetValueWithoutNotify(musicSlider);
    auto audio = settings->AddComponent<game::AudioSystem1>();
    audio->Music = slider;
    audio->MusicClip = settings->AddComponent<engine::AudioSource>();
    audio->btn = settings->AddComponent<engine::AudioSource>();

    auto m = Make(w, "GameManager", {}, true)->AddComponent<game::Gamemanager>();
    for (int i = 0; i < 5; ++i) m->levels.push_back(Make(w, "Level" + std::to_string(i + 1), {}, false));
    m->scene_lvl_1 = List(w, "lvl1_", 31, m->levels[0]);
    m->scene_lvl_2 = List(w, "lvl2_", 13, m->levels[1]);
    m->scene_lvl_3 = List(w, "lvl3_", 11, m->levels[2]);
    m->scene_lvl_4 = List(w, "lvl4_", 17, m->levels[3]);
    m->scene_lvl_5 = List(w, "lvl5_", 7, m->levels[4]);
    // The components the scripts switch on, all off until then.
    auto withAnimator = [](const Ref<GameObject>& o) { o->AddComponent<engine::Animator>()->SetEnabled(false); };
    auto withSound = [](const Ref<GameObject>& o) { o->AddComponent<engine::AudioSource>()->SetEnabled(false); };
    auto withSpin = [](const Ref<GameObject>& o) { o->AddComponent<game::ObjectRotation>()->SetEnabled(false); };
    withAnimator(m->scene_lvl_1[18]);
    withSound(m->scene_lvl_1[18]);
    for (int i = 26; i <= 29; ++i) withSpin(m->scene_lvl_1[i]);
    withAnimator(m->scene_lvl_2[5]);
    withSound(m->scene_lvl_2[5]);
    withAnimator(m->scene_lvl_2[6]);
    for (int i = 7; i <= 10; ++i) withSpin(m->scene_lvl_2[i]);
    withAnimator(m->scene_lvl_4[15]);

    auto canvas = Make(w, "Canvas", {}, true);
    m->blk_pnl = Make(w, "blk_pnl", canvas, false);
    m->blkPnl_2 = Make(w, "blkPnl_2", canvas, false);
    m->playerbtns = Make(w, "playerbtns", canvas, true);
    m->complete_pnl = Make(w, "complete_pnl", canvas, false);
    m->complete_pnl->AddComponent<game::levellocks>();
    m->Start_engine = Make(w, "Start_engine", canvas, false);
    m->AdLoadingpanel = Make(w, "AdLoadingpanel", canvas, false);
    m->pausepanel = Make(w, "pausepanel", canvas, false);
    m->skipLevel1 = Make(w, "skipLevel1", canvas, false);
    m->SkipFinish = Make(w, "SkipFinish", canvas, false);
    m->Victroypnl = Make(w, "Victroypnl", canvas, false);
    m->steeringon = Make(w, "steeringon", canvas, true);
    m->btnon = Make(w, "btnon", canvas, true);
    m->cranecontrol = Make(w, "cranecontrol", canvas, false);

    m->car = Vehicle(w, "car", m->levels[0]);
    m->crane = Vehicle(w, "crane", m->levels[1]);
    m->Wheel_Loader = Vehicle(w, "Wheel_Loader", m->levels[2]);
    m->Dumper = Vehicle(w, "Dumper", m->levels[3]);
    m->Dumper2 = Vehicle(w, "Dumper2", m->levels[4]);
    m->rcccam = Make(w, "rcccam", {}, false);
    m->rcccam->AddComponent<engine::vehicle::FollowCamera>();

    auto sounds = Make(w, "Sounds", {}, true);
    m->gameplaymusic = Make(w, "gameplaymusic", sounds, true)->AddComponent<engine::AudioSource>();
    m->check = Make(w, "check", sounds, true)->AddComponent<engine::AudioSource>();
    m->BreakingFalling = Make(w, "BreakingFalling", sounds, true)->AddComponent<engine::AudioSource>();
    m->dumyposlvl3 = Make(w, "dumyposlvl3", {}, true);
    m->dumyposlvl3->transform().SetPosition({40, 0, 12});
    m->dumyposlvl3->transform().SetLocalEulerAngles({0, 90, 0});
    m->lvl4 = Make(w, "lvl4", {}, true);
    m->lvl4->transform().SetPosition({-8, 0, 30});
    m->lvl4->transform().SetLocalEulerAngles({0, -45, 0});

    manager = m;
    if (edit_) edit_(*m);
  }

  std::function<void(game::Gamemanager&)> edit_;
  std::vector<engine::LogSink> sinks_;
};

}  // namespace leveltest
