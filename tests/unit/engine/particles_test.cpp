// Particle systems: what they show is worked out from the time they have played, so every
// front end draws the same particles at the same moment, and nothing once they stop.
#include <gtest/gtest.h>

#include "platform/engine/effects.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

using namespace engine;

namespace {

struct Fixture {
  World world;
  Ref<ParticleSystem> system;
  explicit Fixture(ParticleStyle style) {
    world.SetBuildList({{"Test", [&](World& w) {
                           auto o = w.CreateObject("effect");
                           o->transform().SetPosition({10, 5, 0});
                           system = o->AddComponent<ParticleSystem>();
                           system->style = style;
                           system->count = 80;
                           system->duration = 0;
                         }}});
    world.Launch();
  }
  std::vector<Particle> Now() {
    std::vector<Particle> out;
    system->Particles(out);
    return out;
  }
};

TEST(Particles, EachStyleShowsItsParticlesAroundItsObjectWhilePlaying) {
  for (ParticleStyle style :
       {ParticleStyle::Sparkle, ParticleStyle::Dust, ParticleStyle::Fireworks, ParticleStyle::Confetti}) {
    SCOPED_TRACE(static_cast<int>(style));
    Fixture f(style);
    EXPECT_TRUE(f.Now().empty()) << "not playing yet";
    f.system->Play();
    for (int i = 0; i < 60; ++i) f.world.Tick(1.0 / 60);
    std::vector<Particle> now = f.Now();
    ASSERT_FALSE(now.empty());
    EXPECT_LE(now.size(), 80u);
    for (const Particle& p : now) {
      EXPECT_LT(glm::distance(p.position, glm::vec3(10, 5, 0)), 12.0f);
      EXPECT_GT(p.size.x, 0.0f);
    }
    // The same moment gives the same particles; a later one moves them.
    std::vector<Particle> again = f.Now();
    ASSERT_EQ(again.size(), now.size());
    EXPECT_EQ(again[0].position, now[0].position);
    f.world.Tick(1.0 / 60);
    std::vector<Particle> later = f.Now();
    bool moved = false;
    for (std::size_t i = 0; i < std::min(later.size(), now.size()); ++i) moved |= later[i].position != now[i].position;
    EXPECT_TRUE(moved);
    f.system->Stop();
    EXPECT_TRUE(f.Now().empty());
  }
}

TEST(Particles, FireworksBurstOneAfterAnother) {
  Fixture f(ParticleStyle::Fireworks);
  f.system->lifetime = 2.0f;  // two bursts of 40, the second a second after the first
  f.system->Play();
  for (int i = 0; i < 30; ++i) f.world.Tick(1.0 / 60);
  EXPECT_EQ(f.Now().size(), 40u);
  for (int i = 0; i < 36; ++i) f.world.Tick(1.0 / 60);
  EXPECT_EQ(f.Now().size(), 80u);
}

}  // namespace
