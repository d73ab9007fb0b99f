#include "game/levels/scripts.h"

#include <array>

#include "game/levels/Gamemanager.h"
#include "game/levels/Gameplay.h"

namespace game {

const LevelScript* ScriptOf(int level) {
  using M = Gamemanager;
  using P = Gameplay;
  // The drive to the site; the crane's grill lift; the loader's two loads; the excavator's dig
  // and the truck's tip; the quarry's second truck.
  static const std::array<LevelScript, 5> scripts = {{
      {&M::Level1Intro, {&M::scene_lvl_1, 12, &M::car, 0.3f}, nullptr, &P::Level1Finish},
      {&M::Level2SetUp, {&M::scene_lvl_2, 0, &M::crane, 0.4f}, &M::Level2Lift, &P::Level2Finish},
      {&M::Level3SetUp, {&M::scene_lvl_3, 0, &M::Wheel_Loader, 0.4f}, nullptr, &P::Level3Finish},
      {&M::Level4SetUp, {&M::scene_lvl_4, 5, &M::Dumper, 0.4f}, &M::Level4Tipping, &P::Level4Finish},
      {&M::Level5Start, {&M::scene_lvl_5, 2, &M::Dumper2, 0.4f}, &M::Level5LastStretch, &P::Level5Finish},
  }};
  if (level < 0 || level >= static_cast<int>(scripts.size())) return nullptr;
  return &scripts[static_cast<std::size_t>(level)];
}

}  // namespace game
