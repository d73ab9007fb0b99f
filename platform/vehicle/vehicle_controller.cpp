#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/input.h"
#include "platform/engine/transform.h"
#include "platform/vehicle/mobile_input.h"

namespace engine::vehicle {

namespace {
constexpr float kStandstillKmh = 1.0f;
// With no pedal pressed the wheels roll against a little resistance, so a coasting vehicle
// comes to rest instead of drifting for minutes on a low drag.
constexpr float kRollingResistance = 0.02f;
}  // namespace

void VehicleController::OnEnable() { command_ = {}; }

void VehicleController::OnDisable() {
  command_ = {};
  if (auto* sound = engineSound.get()) sound->Stop();
}

// The keys and a controller drive only while the on-screen driving controls are shown: where a
// stage hides them (a cut, the excavator's own panel) they drive nothing either.
void VehicleController::ReadPlayerControls() {
  auto panel = MobileDriveInput::Active();
  if (!panel) {
    throttleInput = brakeInput = steerInput = 0.0f;
    return;
  }
  float vertical = Input::GetAxis("Vertical");
  float steer = Input::GetAxis("Horizontal");
  throttleInput = std::max({vertical, 0.0f, panel->throttle()});
  brakeInput = std::max({-vertical, 0.0f, panel->brake()});
  steerInput = steer != 0.0f ? steer : panel->steer();
}

void VehicleController::FixedUpdate() {
  if (autopilot_.active) {
    RunAutopilot();
  } else if (!externalInput) {
    if (canControl) {
      ReadPlayerControls();
    } else {
      throttleInput = brakeInput = steerInput = 0.0f;
    }
  }

  float throttle = std::clamp(throttleInput, 0.0f, 1.0f);
  float brake = std::clamp(brakeInput, 0.0f, 1.0f);
  DriveCommand command;
  if (throttle > 0.0f && speedKmh_ < maxSpeed) command.engineForce = throttle * maxEngineTorque;
  if (brake > 0.0f) {
    // The brake pedal brakes while rolling forward and reverses from a standstill.
    if (speedKmh_ > kStandstillKmh)
      command.brakeForce = brake * maxBrakeTorque;
    else if (speedKmh_ > -maxSpeed * 0.3f)
      command.engineForce -= brake * maxEngineTorque * 0.5f;
  }
  if (throttle == 0.0f && brake == 0.0f) command.brakeForce = kRollingResistance * maxBrakeTorque;
  command.steerDegrees = std::clamp(steerInput, -1.0f, 1.0f) * maxSteerAngle;
  command_ = command;
}

void VehicleController::Update() {
  auto* sound = engineSound.get();
  if (!sound) return;
  // Idle at a third of the maximum, rising with throttle and speed.
  float load =
      std::clamp(std::max(std::fabs(throttleInput), std::fabs(speedKmh_) / std::max(maxSpeed, 1.0f)), 0.0f, 1.0f);
  sound->volume = maxEngineSoundVolume * (0.35f + 0.65f * load);
  if (!sound->isPlaying() && sound->isActiveAndEnabled()) {
    sound->loop = true;
    sound->Play();
  }
}

// ---- autopilot ----------------------------------------------------------------------------------

void VehicleController::DriveTo(Ref<GameObject> target, float radius) {
  autopilot_ = {};
  autopilot_.active = true;
  autopilot_.target = std::move(target);
  autopilot_.radius = radius;
  externalInput = true;
}

void VehicleController::StopAutopilot() {
  autopilot_.active = false;
  autopilot_.stopping = false;
  externalInput = false;
  throttleInput = brakeInput = steerInput = 0.0f;
}

void VehicleController::RunAutopilot() {
  if (autopilot_.stopping) {
    throttleInput = steerInput = 0.0f;
    brakeInput = speedKmh_ > kStandstillKmh ? 1.0f : 0.0f;
    if (brakeInput == 0.0f) {
      autopilot_.active = false;
      autopilot_.stopping = false;
      externalInput = false;
    }
    return;
  }
  GameObject* target = autopilot_.target.get();
  // A trigger zone consumed on contact counts as reached.
  if (!target || target->destroyRequested()) {
    autopilot_.arrived = autopilot_.stopping = true;
    return;
  }
  Transform& self = transform();
  glm::vec3 to = target->transform().position() - self.position();
  to.y = 0.0f;
  float distance = std::sqrt(to.x * to.x + to.z * to.z);
  if (distance <= autopilot_.radius) {
    autopilot_.arrived = autopilot_.stopping = true;
    throttleInput = steerInput = 0.0f;
    brakeInput = speedKmh_ > kStandstillKmh ? 1.0f : 0.0f;
    return;
  }
  glm::vec3 local = glm::inverse(self.rotation()) * to;
  float angle = std::atan2(local.x, local.z);  // positive: the target is to the right
  float maxSteer = glm::radians(std::max(maxSteerAngle, 1.0f));
  float steer = std::clamp(angle / maxSteer, -1.0f, 1.0f);

  // A target behind and inside the turning circle cannot be reached going forward: back up.
  float turningRadius = wheels.wheelBase / std::tan(maxSteer);
  bool reverse = std::fabs(angle) > glm::radians(100.0f) && distance < 2.2f * turningRadius;
  if (reverse) {
    throttleInput = 0.0f;
    brakeInput = 1.0f;
    steerInput = -steer;
    return;
  }
  // Slow down for the turn and for the arrival.
  float cruise = std::min(maxSpeed * 0.6f, 30.0f);
  float wanted = std::clamp(distance * 3.0f, 8.0f, cruise) * std::max(0.35f, std::cos(angle));
  throttleInput = speedKmh_ < wanted ? 1.0f : 0.0f;
  brakeInput = speedKmh_ > wanted + 6.0f ? 1.0f : 0.0f;
  if (speedKmh_ < -kStandstillKmh) brakeInput = 0.0f;
  steerInput = steer;
}

void RegisterVehicleController(engine::reflect::Registry& r) {
  using C = VehicleController;
  using Layout = engine::WheelSet::Layout;
  // The layout's fields sit flat among the controller's in a scene.
  auto wheel = [](float Layout::*field) {
    return std::function<float*(C&)>([field](C& c) { return &(c.wheels.*field); });
  };
  r.Component<C>("VehicleController")
      .Field("maxEngineTorque", &C::maxEngineTorque)
      .Field("maxBrakeTorque", &C::maxBrakeTorque)
      .Field("maxSteerAngle", &C::maxSteerAngle)
      .Field("maxSpeed", &C::maxSpeed)
      .Field("maxEngineSoundVolume", &C::maxEngineSoundVolume)
      .Field("engineSound", &C::engineSound)
      .Field("canControl", &C::canControl)
      .FieldAt<float>("wheelRadius", wheel(&Layout::wheelRadius))
      .FieldAt<float>("wheelBase", wheel(&Layout::wheelBase))
      .FieldAt<float>("trackWidth", wheel(&Layout::trackWidth))
      .FieldAt<float>("wheelHeight", wheel(&Layout::wheelHeight))
      .FieldAt<float>("suspensionRestLength", wheel(&Layout::suspensionRestLength))
      .FieldAt<float>("suspensionStiffness", wheel(&Layout::suspensionStiffness))
      .FieldAt<float>("suspensionDamping", wheel(&Layout::suspensionDamping))
      .FieldAt<float>("suspensionCompression", wheel(&Layout::suspensionCompression))
      .FieldAt<float>("wheelGrip", wheel(&Layout::wheelGrip))
      .Field("throttleInput", &C::throttleInput)
      .Field("brakeInput", &C::brakeInput)
      .Field("steerInput", &C::steerInput)
      .Field("externalInput", &C::externalInput)
      .Field("speedKmh", &C::speedKmh_)
      .Method("StopAutopilot", &C::StopAutopilot);
}

}  // namespace engine::vehicle
