#include "effects.h"

#include "time.h"

namespace engine {

float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::Update() { playTime_ += Time::deltaTime() * speed; }

void ParticleSystem::Play() {
  playing_ = true;
  elapsed_ = 0.0f;
  ++playCount_;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  if (!playing_) return;
  elapsed_ += Time::deltaTime();
  if (duration > 0 && elapsed_ >= duration) playing_ = false;
}

}  // namespace engine
