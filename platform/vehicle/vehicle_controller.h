// The vehicle package's drivable vehicle: engine, brake and steering driven by the player's
// controls (steering wheel, touch buttons or keyboard), and its engine sound.
#pragma once

#include "platform/engine/audio.h"
#include "platform/engine/component.h"

namespace engine::vehicle {

class VehicleController : public engine::Component {
 public:
  // Set in the scene.
  float maxEngineTorque = 1500.0f;  // newtons of drive force at full throttle
  float maxBrakeTorque = 3000.0f;
  float maxSteerAngle = 35.0f;      // degrees
  float maxSpeed = 60.0f;           // km/h
  float maxEngineSoundVolume = 1.0f;  // the engine sound's volume at full throttle
  Ref<engine::AudioSource> engineSound;
  bool canControl = true;

  // The inputs of this frame, -1..1 (throttle 0..1, brake 0..1), from whichever control is
  // active; the autopilot and tests write them too.
  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float steerInput = 0.0f;
  bool externalInput = false;  // inputs come from an autopilot, not the player's controls

  float speedKmh() const { return speedKmh_; }

 protected:
  float speedKmh_ = 0.0f;
};

}  // namespace engine::vehicle
