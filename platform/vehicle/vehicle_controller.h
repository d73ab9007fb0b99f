// The vehicle package's drivable vehicle: engine, brake and steering driven by the player's
// controls (steering wheel, touch buttons or keyboard), and its engine sound.
//
// The controller turns inputs into a drive command on every physics step; the physics backend
// runs the wheels (suspension, grip, drive and brake at each wheel) on the object's rigid body
// and reports the speed back.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflect.h"

namespace engine::vehicle {

class VehicleController : public engine::WheelSet {
 public:
  // Set in the scene.
  float maxEngineTorque = 1500.0f;    // newtons of drive force at full throttle
  float maxBrakeTorque = 3000.0f;     // newtons of brake force at full brake
  float maxSteerAngle = 35.0f;        // degrees
  float maxSpeed = 60.0f;             // km/h
  float maxEngineSoundVolume = 1.0f;  // the engine sound's volume at full throttle
  Ref<engine::AudioSource> engineSound;
  bool canControl = true;

  // The wheel layout, from the scene (its fields under their own names: "wheelRadius", ...).
  Layout wheels{.wheelRadius = 0.45f,
                .wheelBase = 2.6f,
                .trackWidth = 1.7f,
                .wheelHeight = 0.0f,
                .suspensionRestLength = 0.4f,
                .suspensionStiffness = 30.0f,
                .suspensionDamping = 4.4f,
                .suspensionCompression = 2.3f,
                .wheelGrip = 3.0f};

  // The inputs of this frame, -1..1 (throttle 0..1, brake 0..1), from whichever control is
  // active; the autopilot and tests write them too.
  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float steerInput = 0.0f;
  bool externalInput = false;  // inputs come from an autopilot, not the player's controls

  // Signed: negative while reversing.
  float speedKmh() const { return speedKmh_; }

  // --- autopilot ---------------------------------------------------------------------------
  // Steers and throttles through the inputs above towards the object's position until the
  // vehicle is within `radius` metres of it (on the ground plane) or the object is gone, then
  // brakes to a stop and hands the controls back.
  void DriveTo(Ref<GameObject> target, float radius = 2.0f);
  void StopAutopilot();
  bool autopilotActive() const { return autopilot_.active; }
  // True once the target was reached since the last DriveTo.
  bool autopilotArrived() const { return autopilot_.arrived; }

  // --- for the physics backend ---------------------------------------------------------------
  using DriveCommand = engine::WheelSet::Drive;
  const DriveCommand& command() const { return command_; }
  Layout wheelLayout() const override { return wheels; }
  const Drive& drive() const override { return command_; }
  void ReportMotion(float speedKmh, int wheelsOnGround) override {
    speedKmh_ = speedKmh;
    wheelsOnGround_ = wheelsOnGround;
  }
  int wheelsOnGround() const { return wheelsOnGround_; }
  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;

  friend void RegisterVehicleController(engine::reflect::Registry& registry);

 protected:
  float speedKmh_ = 0.0f;

 private:
  struct Autopilot {
    bool active = false;
    bool arrived = false;
    bool stopping = false;  // reached: braking to a stop before handing back
    Ref<GameObject> target;
    float radius = 2.0f;
  };
  void ReadPlayerControls();
  void RunAutopilot();

  DriveCommand command_;
  Autopilot autopilot_;
  int wheelsOnGround_ = 0;
};

void RegisterVehicleController(engine::reflect::Registry& registry);

}  // namespace engine::vehicle
