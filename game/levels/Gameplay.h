// The player vehicle's side of a level: the named trigger objects along its road start the
// level's finishing sequences, checkpoints and camera changes.
#pragma once

#include "platform/engine/engine.h"

namespace game {

struct LevelScript;

class Gameplay : public engine::Component {
 public:
  // The component that started last: the vehicle the level manager reaches.
  static engine::Ref<Gameplay> instance;

  engine::Ref<engine::ParticleSystem> effect;  // played at a checkpoint

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Ends the finishing sequence where it is and completes the level (the finish skip's reward).
  void FinishGiveReward();

  // Timed routines, started by these names.
  engine::Routine finish_call();
  engine::Routine finishlvl3_call();
  engine::Routine dumper_call();

 private:
  friend void RegisterGameplay(engine::reflect::Registry& registry);
  void Startfinish_call() { StartCoroutine("finish_call", finish_call()); }
  void Startfinishlvl3_call() { StartCoroutine("finishlvl3_call", finishlvl3_call()); }
  void Startdumper_call() { StartCoroutine("dumper_call", dumper_call()); }

  // Each level's part of finish_call, as the level's script lists it (scripts.h).
  friend const LevelScript* ScriptOf(int level);
  engine::Routine Level1Finish();
  engine::Routine Level2Finish();
  engine::Routine Level3Finish();
  engine::Routine Level4Finish();
  engine::Routine Level5Finish();

  // Brakes this vehicle: the level scripts use the rigid body's drag as the brake.
  void SetDrag(float drag);
};

void RegisterGameplay(engine::reflect::Registry& registry);

}  // namespace game
