/*
 * Turns engine callbacks into log lines and offers small actions that can be reached by name.
 * Awake, Update and the trigger callbacks report under the probe's name, while the public methods
 * log, change a field or hand a request to the engine. The static total and latest are shared by
 * all probes, whereas held_ belongs to one probe and carries key state from one Update to the
 * next. RegisterScenarioProbe binds the strings to the fields and methods, so the strings there
 * must change together with whatever names them.
 */
#include "app/runner/probe.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include <fmt/format.h>

#include "app/runner/target.h"

namespace runner {
namespace {

// Update polls just these keys; a key missing here leaves no down or up line.
constexpr std::array kWatchedKeys = {engine::Key::X, engine::Key::Z, engine::Key::C, engine::Key::Escape};

}  // namespace

int ScenarioProbe::total = 0;
// Awake overwrites this each time, so with several probes it refers to the one that woke last.
engine::Ref<engine::GameObject> ScenarioProbe::latest;

void ScenarioProbe::Awake() {
  latest = engine::Ref<engine::GameObject>(&gameObject());
  engine::Log::Info(fmt::format("probe {} awake: count={} label={} flag={}", name(), count, label, flag));
}

// Reports the watched keys going down and coming back up, so a scenario sees how long one is held.
void ScenarioProbe::Update() {
  for (engine::Key key : kWatchedKeys) {
    bool held = engine::Input::GetKey(key);
    // Looked up before held_ changes below, so it still tells the state at the end of the previous
    // Update.
    bool wasHeld = std::find(held_.begin(), held_.end(), key) != held_.end();
    if (engine::Input::GetKeyDown(key))
      engine::Log::Info(fmt::format("probe {} key {} down", name(), engine::KeyName(key)));
    // The up line comes from held_, not from an engine event. A key pressed in frame 10 and
    // released by frame 13 is added in 10, then logged as up and erased in 13.
    if (wasHeld && !held) engine::Log::Info(fmt::format("probe {} key {} up", name(), engine::KeyName(key)));
    // The !wasHeld test keeps a key in held_ at most once. A key already down at the first Update
    // is added too, so its release is reported even without a down line.
    if (held && !wasHeld) held_.push_back(key);
    if (!held && wasHeld) std::erase(held_, key);
  }
}

void ScenarioProbe::OnTriggerEnter(engine::Collider& other) {
  engine::Log::Info(fmt::format("probe {} enter {}", name(), other.name()));
}

void ScenarioProbe::OnTriggerExit(engine::Collider& other) {
  engine::Log::Info(fmt::format("probe {} exit {}", name(), other.name()));
}

// The number logged counts the pings of all probes since the last reset: two on one probe and one
// on another end at 3.
void ScenarioProbe::Ping() {
  ++total;
  engine::Log::Info(fmt::format("probe {} ping {}", name(), total));
}

void ScenarioProbe::Add(int amount) {
  count += amount;
  engine::Log::Info(fmt::format("probe {} count {}", name(), count));
}

// Logs the text as it stands, without the "probe NAME" prefix the other lines carry.
void ScenarioProbe::Say(std::string text) { engine::Log::Info(text); }

void ScenarioProbe::Mix(int number, float amount, bool on, std::string text) {
  engine::Log::Info(fmt::format("probe {} mix {} {:.3f} {} {}", name(), number, amount, on, text));
}

void ScenarioProbe::SetSpeed(float value) {
  speed = value;
  engine::Log::Info(fmt::format("probe {} speed {:.3f}", name(), speed));
}

// The reference is never given an object, so the call through it is what raises the error.
void ScenarioProbe::Break() {
  engine::Ref<engine::GameObject> nothing;
  nothing->SetActive(false);
}

void ScenarioProbe::LoadScene(std::string sceneName) { engine::SceneManager::LoadScene(sceneName); }

void ScenarioProbe::Keep() { engine::GameObject::DontDestroyOnLoad(engine::Ref<engine::GameObject>(&gameObject())); }

void ScenarioProbe::Vanish() { engine::GameObject::Destroy(engine::Ref<engine::GameObject>(&gameObject())); }

// Each call makes a new routine, whose count begins at 1 again.
void ScenarioProbe::Tick() { StartCoroutine("Ticking", Ticking()); }

void ScenarioProbe::TickRealtime() { StartCoroutine("TickingRealtime", TickingRealtime()); }

void ScenarioProbe::SetTimeScale(float scale) { engine::Time::SetTimeScale(scale); }

void ScenarioProbe::Quit() { engine::Application::Quit(); }

void ScenarioProbe::ReportMemory() {
  engine::Log::Info(fmt::format("probe {} memory {} MB", name(), engine::SystemInfo::systemMemorySize()));
}

void ScenarioProbe::ResetTotal() {
  total = 0;
  engine::Log::Info("probe total reset");
}

// Throws when the path finds nothing, so a mistyped path is reported with its text instead of
// passing silently.
void ScenarioProbe::ShowObject(std::string path) {
  engine::GameObject* object = engine::World::Current().FindObject(path);
  if (!object) throw std::invalid_argument(fmt::format("no object at '{}'", path));
  object->SetActive(true);
}

// The wait comes before the log line, so "tick 1" appears after one second and not at the start.
// The loop has no end of its own.
engine::Routine ScenarioProbe::Ticking() {
  for (int n = 1;; ++n) {
    co_await engine::WaitForSeconds(1);
    engine::Log::Info(fmt::format("tick {}", n));
  }
}

engine::Routine ScenarioProbe::TickingRealtime() {
  for (int n = 1;; ++n) {
    co_await engine::WaitForSecondsRealtime(1);
    engine::Log::Info(fmt::format("real tick {}", n));
  }
}

void RegisterScenarioProbe(engine::reflect::Registry& r) {
  // The numbers must match the order of the enumerators in Mode, where Idle is 0 and Busy is 1.
  r.Enum<ScenarioProbe::Mode>("ScenarioProbe.Mode", {{"Idle", 0}, {"Busy", 1}});
  r.Record<ScenarioProbe::Settings>("ScenarioProbe.Settings")
      .Field("delay", &ScenarioProbe::Settings::delay)
      .Field("panel", &ScenarioProbe::Settings::panel)
      .Field("steps", &ScenarioProbe::Settings::steps);
  r.Component<ScenarioProbe>("ScenarioProbe")
      .Field("count", &ScenarioProbe::count)
      .Field("speed", &ScenarioProbe::speed)
      .Field("label", &ScenarioProbe::label)
      .Field("flag", &ScenarioProbe::flag)
      .Field("mode", &ScenarioProbe::mode)
      .Field("offset", &ScenarioProbe::offset)
      .Field("numbers", &ScenarioProbe::numbers)
      .Field("targets", &ScenarioProbe::targets)
      .Field("other", &ScenarioProbe::other)
      .Field("caption", &ScenarioProbe::caption)
      .Field("settings", &ScenarioProbe::settings)
      .StaticField("total", &ScenarioProbe::total)
      .StaticField("latest", &ScenarioProbe::latest)
      .Method("Ping", &ScenarioProbe::Ping)
      .Method("Add", &ScenarioProbe::Add)
      .Method("Say", &ScenarioProbe::Say)
      .Method("Mix", &ScenarioProbe::Mix)
      .Method("SetSpeed", &ScenarioProbe::SetSpeed)
      .Method("Break", &ScenarioProbe::Break)
      .Method("LoadScene", &ScenarioProbe::LoadScene)
      .Method("Keep", &ScenarioProbe::Keep)
      .Method("Vanish", &ScenarioProbe::Vanish)
      .Method("Tick", &ScenarioProbe::Tick)
      .Method("TickRealtime", &ScenarioProbe::TickRealtime)
      .Method("SetTimeScale", &ScenarioProbe::SetTimeScale)
      .Method("Quit", &ScenarioProbe::Quit)
      .Method("ReportMemory", &ScenarioProbe::ReportMemory)
      .StaticMethod("ResetTotal", &ScenarioProbe::ResetTotal)
      .StaticMethod("ShowObject", &ScenarioProbe::ShowObject);
}

}  // namespace runner
