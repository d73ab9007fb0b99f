// Animators and particle systems, kept as the state the game switches.
#pragma once

#include <map>
#include <string>

#include "component.h"

namespace engine {

class Animator : public Component {
 public:
  std::string controller;  // the animation it plays, named in the scene
  float speed = 1.0f;
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;
  // Seconds the animator has run while enabled (front ends pose the object from it).
  float playTime() const { return playTime_; }
  void Update() override;

 private:
  std::map<std::string, float> floats_;
  float playTime_ = 0.0f;
};

class ParticleSystem : public Component {
 public:
  bool playOnAwake = false;
  float duration = 1.0f;
  void Play();
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  long long playCount() const { return playCount_; }
  void OnEnable() override;
  void Update() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0.0f;
  long long playCount_ = 0;
};

}  // namespace engine
