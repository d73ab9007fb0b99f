// A component that records every lifecycle call it receives, for order tests.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace enginetest {

// The static lives inside an inline function, so every source file that includes this header
// shares one list. It also outlasts each test, which is why tests clear it before they record.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Writes each call as tag, dot, call name. The tag is read at the moment of the call, so a change
// affects later entries only.
class Probe : public engine::Component {
 public:
  std::string tag = "probe";
  void Record(const std::string& what) { Calls().push_back(tag + "." + what); }
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnTriggerEnter(engine::Collider& other) override { Record("OnTriggerEnter:" + other.name()); }
  void OnTriggerExit(engine::Collider& other) override { Record("OnTriggerExit:" + other.name()); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
};

// Collects the log lines written while it lives.
class LogCapture {
 public:
  // The sink holds a pointer to this object, so the object must stay where it is while it
  // captures. Log lines go to it alone until the destructor puts the earlier sinks back.
  LogCapture() {
    previous_ = engine::Log::SetSink([this](engine::LogKind kind, std::string_view line) {
      (kind == engine::LogKind::Error ? errors : lines).emplace_back(line);
    });
  }
  ~LogCapture() { engine::Log::RestoreSinks(std::move(previous_)); }
  std::vector<std::string> lines, errors;

 private:
  std::vector<engine::LogSink> previous_;
};

}  // namespace enginetest
