/*
 * Keeps the clocks of animators and particle systems and works out particles from them. Update
 * only advances a clock; no particle is stored between frames. Particles() rebuilds each one from
 * its index, the elapsed time and a hash that stands in for random numbers, so calling it twice at
 * the same elapsed time gives the same result. The registration functions at the end expose the
 * fields and operations by name.
 */
#include "effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "reflect.h"
#include "time.h"
#include "transform.h"

namespace engine {

float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::Update() { playTime_ += Time::deltaTime() * speed; }

void ParticleSystem::Play() {
  // Calling this while already playing starts again from zero, and each call raises the count, so
  // a restart can be told from one long run.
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
  // A duration of zero or less never ends by itself. The elapsed time stays where it stopped until
  // the next Play().
  if (duration > 0 && elapsed_ >= duration) playing_ = false;
}

}  // namespace engine

namespace engine {
namespace {

// A repeatable number in [0, 1) for particle `i`, draw `k`.
float Hash(int i, int k) {
  // Unsigned arithmetic wraps, so large or negative seeds are well defined. Different multipliers
  // keep (1, 2) and (2, 1) from giving the same start value.
  std::uint32_t h = static_cast<std::uint32_t>(i) * 0x9E3779B1u ^ static_cast<std::uint32_t>(k) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and never
  // rounds up to 1.
  return static_cast<float>(h >> 8) / 16777216.0f;
}

// A point in the unit ball, using draws k to k + 2. Even height and angle give an even spread of
// directions; the cube root evens out the volume, as a plain radius would crowd points at the
// centre.
glm::vec3 InBall(int i, int k) {
  float u = Hash(i, k) * 2.0f - 1.0f, a = Hash(i, k + 1) * 6.2831853f, r = std::cbrt(Hash(i, k + 2));
  float s = std::sqrt(std::max(0.0f, 1.0f - u * u));
  return glm::vec3(s * std::cos(a), u, s * std::sin(a)) * r;
}

glm::vec3 Hue(float h) {
  // For h = 0 the three channels come to (1, 0, 0), and the mix with white softens that to (1,
  // 0.15, 0.15).
  glm::vec3 c = glm::clamp(glm::abs(glm::mod(h * 6.0f + glm::vec3(0, 4, 2), 6.0f) - 3.0f) - 1.0f, 0.0f, 1.0f);
  return glm::mix(glm::vec3(1.0f), c, 0.85f);
}

}  // namespace

void ParticleSystem::Particles(std::vector<Particle>& out) const {
  // The lifetime check also protects the divisions and fmod calls below, which need a lifetime
  // above zero.
  if (!playing_ || count <= 0 || lifetime <= 0.0f) return;
  const glm::vec3 origin = transform().position();
  const float t = elapsed_;
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.color = color;
    p.size = glm::vec3(size);
    switch (style) {
      case ParticleStyle::Sparkle: {
        // Points of light around the object, rising and twinkling, each on its own clock.
        float age = std::fmod(t + Hash(i, 0) * lifetime, lifetime) / lifetime;
        // Age runs from 0 to 1 here, so with speed 2 and lifetime 1.5 a point climbs 0.9 metres
        // before it starts again.
        p.position = origin + InBall(i, 1) * radius + glm::vec3(0, speed * age * lifetime * 0.3f, 0);
        // The first sine is zero at both ends of a life, so the jump back to the start happens
        // while the point is smallest.
        float twinkle = std::sin(age * 3.14159265f) * (0.6f + 0.4f * std::sin(t * 9.0f + static_cast<float>(i)));
        p.size = glm::vec3(size * std::max(twinkle, 0.05f));
        p.rotation = glm::angleAxis(t * 2.0f + static_cast<float>(i), glm::normalize(glm::vec3(1, 1, 0.3f)));
        p.glow = 1.0f;
        break;
      }
      case ParticleStyle::Dust: {
        // Puffs that drift up and out, growing and fading.
        float age = std::fmod(t + Hash(i, 0) * lifetime, lifetime) / lifetime;
        glm::vec3 out = InBall(i, 1);
        // Folding the lower half up and halving the height makes a low dome, so no puff starts
        // below the object.
        out.y = std::fabs(out.y) * 0.5f;
        p.position = origin + out * radius + out * speed * age * lifetime + glm::vec3(0, 0.4f * speed * age, 0);
        p.size = glm::vec3(size * (0.5f + 1.5f * age));
        p.rotation = glm::angleAxis(Hash(i, 5) * 6.28f + age, glm::vec3(0, 1, 0));
        // Fades in over the first sixth of the life and out over all of it; alpha is zero at both
        // ends, which hides the restart.
        p.color.a = color.a * (1.0f - age) * std::min(1.0f, age * 6.0f);
        break;
      }
      case ParticleStyle::Fireworks: {
        // Bursts, one after another at places around the object, each in a colour of its own:
        // sparks fly out, fall and fade.
        const int perBurst = 40;
        int burst = i / perBurst;
        // Rounds up, so 100 particles make three bursts, the last with 20 sparks. With lifetime
        // 1.5 they start at 0, 0.5 and 1 second.
        int bursts = (count + perBurst - 1) / perBurst;
        float offset = lifetime * static_cast<float>(burst) / static_cast<float>(bursts);
        // Sparks of a burst that has not begun are left out, so fewer than `count` particles may
        // be appended.
        if (t < offset) continue;
        float cycleTime = t - offset;
        int cycle = static_cast<int>(cycleTime / lifetime);
        float age = std::fmod(cycleTime, lifetime);
        // Shared by all sparks of a burst, and changed each cycle so that the next one gets
        // another place and colour.
        int seed = burst * 977 + cycle * 131;
        glm::vec3 centre = origin + InBall(seed, 20) * radius;
        // The small offset keeps normalize from dividing by zero if the draw lands on the centre.
        glm::vec3 dir = glm::normalize(InBall(i, seed) + glm::vec3(1e-3f));
        // Distance covered at a speed that decays exponentially: it levels off at speed / 2.5, or
        // 0.8 metres for speed 2.
        float fly = speed * (1.0f - std::exp(-age * 2.5f)) / 2.5f;
        p.position = centre + dir * fly * (0.7f + 0.3f * Hash(i, seed + 7)) + glm::vec3(0, -0.8f * age * age, 0);
        p.color = glm::vec4(Hue(Hash(seed, 3)), 1.0f - age / lifetime);
        p.size = glm::vec3(size * (1.0f - 0.5f * age / lifetime));
        p.glow = 1.0f;
        break;
      }
      case ParticleStyle::Confetti: {
        // Paper flakes falling from above the object, fluttering, in many colours.
        float age = std::fmod(t + Hash(i, 0) * lifetime, lifetime);
        glm::vec3 start = origin + glm::vec3((Hash(i, 1) - 0.5f) * 2.0f * radius, radius * 0.5f + Hash(i, 2),
                                             (Hash(i, 3) - 0.5f) * 2.0f * radius);
        float sway = std::sin(age * 4.0f + static_cast<float>(i)) * 0.3f;
        // Age is in seconds here, not a fraction of the life, so a flake falls speed * lifetime
        // metres in all.
        p.position = start + glm::vec3(sway, -speed * age, std::cos(age * 3.0f + static_cast<float>(i)) * 0.3f);
        p.size = glm::vec3(size, size * 0.08f, size * 0.6f);
        p.rotation = glm::angleAxis(age * 5.0f + Hash(i, 4) * 6.28f, glm::normalize(InBall(i, 8) + glm::vec3(0.1f)));
        p.color = glm::vec4(Hue(Hash(i, 6)), color.a);
        break;
      }
    }
    out.push_back(p);
  }
}

// ---- registration ------------------------------------------------------------------------------

void RegisterAnimator(reflect::Registry& r) {
  r.Component<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Method("SetFloat", &Animator::SetFloat);
}

void RegisterParticleSystem(reflect::Registry& r) {
  // The numbers must match the order of the enumerators in ParticleStyle.
  r.Enum<ParticleStyle>("ParticleStyle", {{"Sparkle", 0}, {"Dust", 1}, {"Fireworks", 2}, {"Confetti", 3}});
  r.Component<ParticleSystem>("ParticleSystem")
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("duration", &ParticleSystem::duration)
      .Field("style", &ParticleSystem::style)
      .Field("color", &ParticleSystem::color)
      .Field("count", &ParticleSystem::count)
      .Field("size", &ParticleSystem::size)
      .Field("radius", &ParticleSystem::radius)
      .Field("speed", &ParticleSystem::speed)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop);
}

}  // namespace engine
