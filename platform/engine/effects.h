// Animators and particle systems, kept as the state the game switches.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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

enum class ParticleStyle { Sparkle, Dust, Fireworks, Confetti };

// One particle as drawn: a small box in world space, its colour (alpha fades it) and how much
// it glows (1: drawn in its own colour, unlit).
struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 size{0.1f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec4 color{1.0f};
  float glow = 0.0f;
};

// Plays for `duration` seconds of scaled time (0: until stopped). What it shows is worked out
// from the time it has played, so every front end draws the same particles at the same moment.
class ParticleSystem : public Component {
 public:
  bool playOnAwake = false;
  float duration = 1.0f;
  ParticleStyle style = ParticleStyle::Sparkle;
  glm::vec4 color{1.0f, 0.85f, 0.3f, 1.0f};
  int count = 24;
  float size = 0.15f;     // metres across a particle
  float radius = 1.0f;    // metres around the object where particles start
  float speed = 2.0f;     // metres a second they fly out or rise
  float lifetime = 1.5f;  // seconds a particle lives before it starts again
  // The particles now, appended to `out`; none when not playing.
  void Particles(std::vector<Particle>& out) const;
  float elapsed() const { return elapsed_; }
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

namespace reflect {
class Registry;
}
// Each registers its component types, fields and operations under the names scenes use.
void RegisterAnimator(reflect::Registry& registry);
void RegisterParticleSystem(reflect::Registry& registry);

}  // namespace engine
