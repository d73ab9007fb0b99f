// ScenarioProbe: a component for the runner's own test scenes and for playtest scenes that need
// to watch what happens. It holds a field of every kind the registry knows, logs its lifecycle
// and its operations, and offers the scene-level actions (load a scene, keep an object, destroy
// it, start routines, quit) that a scenario can then observe.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/engine.h"

namespace runner {

class ScenarioProbe : public engine::Component {
 public:
  enum class Mode { Idle, Busy };
  struct Settings {
    float delay = 1.0f;
    engine::Ref<engine::GameObject> panel;
    std::vector<int> steps;
  };

  int count = 0;
  float speed = 0.0f;
  std::string label;
  bool flag = false;
  Mode mode = Mode::Idle;
  glm::vec3 offset{0.0f};
  std::vector<int> numbers;
  std::vector<engine::Ref<engine::GameObject>> targets;
  engine::Ref<engine::GameObject> other;
  engine::Ref<engine::Text> caption;
  Settings settings;
  static int total;
  static engine::Ref<engine::GameObject> latest;  // the object of the probe that woke last

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void Ping();
  void Add(int amount);
  void Say(std::string text);
  void Mix(int number, float amount, bool on, std::string text);
  void SetSpeed(float value);  // a slider's value lands here
  void Break();                // raises the platform's null-reference error
  void LoadScene(std::string name);
  void Keep();
  void Vanish();
  void Tick();          // logs "tick N" each second of scaled time
  void TickRealtime();  // logs "real tick N" each second of unscaled time
  void SetTimeScale(float scale);
  void Quit();
  void ReportMemory();  // logs the system memory the platform reports
  static void ResetTotal();
  static void ShowObject(std::string path);  // switches on the object at that path from a root

 private:
  engine::Routine Ticking();
  engine::Routine TickingRealtime();
  std::vector<engine::Key> held_;
};

void RegisterScenarioProbe(engine::reflect::Registry& registry);

}  // namespace runner
