// The synthesized clips: every clip the scenes name makes sound; engines, hydraulics and music
// loop, clicks, chimes and the arm's stop do not, and each ends near silence so it cannot click;
// the mixer plays a clip as it was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/render/mixer.h"
#include "platform/engine/engine.h"

namespace {

TEST(SynthesizedClips, EveryNamedClipSoundsAndLoopsAsItsKindDoes) {
  struct Case {
    const char* name;
    bool loops;
  };
  for (Case c : {Case{"gameplay_theme", true},
                 {"menu_theme", true},
                 {"engine_loop", true},
                 {"truck_engine", true},
                 {"excavator_idle", true},
                 {"excavator_arm_loop", true},
                 {"bed_hydraulics", true},
                 {"winch", true},
                 {"rocks_breaking", true},
                 {"button_click", false},
                 {"checkpoint_chime", false},
                 {"excavator_arm_stop", false},
                 {"something_else", false}}) {
    SCOPED_TRACE(c.name);
    bool loops = !c.loops;
    std::vector<float> samples = render::SynthesizeClip(c.name, 44100, &loops);
    EXPECT_EQ(loops, c.loops);
    ASSERT_GT(samples.size(), 1000u);
    double energy = 0;
    for (float s : samples) energy += static_cast<double>(s) * s;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(samples.size())), 0.01);
    EXPECT_LT(
        *std::max_element(samples.begin(), samples.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }),
        1.5f);
    if (!c.loops) {
      EXPECT_LT(std::abs(samples.back()), 0.05f);
    }
  }
  bool loops = false;
  EXPECT_NE(render::SynthesizeClip("menu_theme", 44100, &loops),
            render::SynthesizeClip("gameplay_theme", 44100, &loops));
}

// The mixer keeps clips at 16 bits: what it plays of a clip is the synthesized clip (through the
// mix's soft limit) within that precision.
TEST(Mixer, PlaysAClipAsItWasSynthesized) {
  const int rate = 8000;
  bool loops = false;
  std::vector<float> clip = render::SynthesizeClip("gameplay_theme", rate, &loops);
  engine::World world;
  engine::AudioSource* source = nullptr;
  world.SetBuildList({{"Test", [&](engine::World& w) {
                         source = w.CreateObject("music", nullptr)->AddComponent<engine::AudioSource>().get();
                         source->clip = engine::AudioClip::Named("gameplay_theme");
                         source->loop = true;
                         source->Play();
                       }}});
  world.Launch();
  world.Tick(0.02);
  ASSERT_NE(source, nullptr);
  render::Mixer mixer(rate, 1);
  mixer.Apply(mixer.Prepare(world));
  std::vector<float> out(static_cast<std::size_t>(rate));  // a second, past the 8 ms fade-in
  mixer.Mix(out.data(), rate);
  float largest = 0.0f, off = 0.0f;
  for (std::size_t i = 100; i < out.size(); ++i) {
    largest = std::max(largest, std::abs(clip[i]));
    off = std::max(off, std::abs(out[i] - std::tanh(clip[i] * 0.9f)));
  }
  EXPECT_GT(largest, 0.3f);
  EXPECT_LT(off, 1e-3f);
}

}  // namespace
