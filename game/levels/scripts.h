// Each level's script in one place: what its start, its engine start, its second stage and its
// finish do. The design's routines (Gamemanager's lvlScene_call, engine_Call and Grill_lvl2_Call,
// Gameplay's finish_call) look the level up here and run its part; a new level is one entry, and
// whatever else a level's stages carry belongs in its entry too.
#pragma once

#include <vector>

#include "platform/engine/engine.h"

namespace game {

class Gamemanager;
class Gameplay;

struct LevelScript {
  // From the level's first frame: the intro, a staged start, or the level set up at once.
  engine::Routine (Gamemanager::*start)();
  // Two seconds after the engine start: the first task's marker (an entry of one of the level
  // manager's lists) appears, and the vehicle's engine sound reaches its level.
  struct FirstTask {
    std::vector<engine::Ref<engine::GameObject>> Gamemanager::*objects;
    int marker;
    engine::Ref<engine::GameObject> Gamemanager::*vehicle;
    float engineVolume;
  } firstTask;
  // On the second stage's button (Grill_lvl2); nullptr on a level without one.
  engine::Routine (Gamemanager::*secondStage)();
  // From the finish trigger.
  engine::Routine (Gameplay::*finish)();
};

// The script of a level index; nullptr outside the game's levels.
const LevelScript* ScriptOf(int level);

}  // namespace game
