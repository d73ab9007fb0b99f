// The synthesized clips: every clip the scenes name makes sound; engines, hydraulics and music
// loop, clicks, chimes and the arm's stop do not, and each ends near silence so it cannot click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/render/mixer.h"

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

}  // namespace
