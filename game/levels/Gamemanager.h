// The controller of the "GamePlay" scene: switches on the chosen level, runs its staging
// scripts, and carries the level's interface (pause, restart, home, next, skips, controls).
#pragma once

#include <vector>

#include "platform/engine/engine.h"

namespace game {

struct LevelScript;

class Gamemanager : public engine::Component {
 public:
  static engine::Ref<Gamemanager> instance;

  std::vector<engine::Ref<engine::GameObject>> scene_lvl_1;
  std::vector<engine::Ref<engine::GameObject>> scene_lvl_2;
  std::vector<engine::Ref<engine::GameObject>> scene_lvl_3;
  std::vector<engine::Ref<engine::GameObject>> scene_lvl_4;
  std::vector<engine::Ref<engine::GameObject>> scene_lvl_5;
  std::vector<engine::Ref<engine::GameObject>> levels;
  engine::Ref<engine::GameObject> blk_pnl;
  engine::Ref<engine::GameObject> blkPnl_2;
  engine::Ref<engine::GameObject> playerbtns;
  engine::Ref<engine::GameObject> complete_pnl;
  engine::Ref<engine::GameObject> Start_engine;
  engine::Ref<engine::GameObject> AdLoadingpanel;
  engine::Ref<engine::GameObject> pausepanel;
  engine::Ref<engine::GameObject> skipLevel1;
  engine::Ref<engine::GameObject> SkipFinish;
  engine::Ref<engine::GameObject> Victroypnl;
  engine::Ref<engine::GameObject> steeringon;
  engine::Ref<engine::GameObject> btnon;
  engine::Ref<engine::GameObject> cranecontrol;
  engine::Ref<engine::GameObject> car;
  engine::Ref<engine::GameObject> crane;
  engine::Ref<engine::GameObject> Wheel_Loader;
  engine::Ref<engine::GameObject> Dumper;
  engine::Ref<engine::GameObject> Dumper2;
  engine::Ref<engine::GameObject> rcccam;
  engine::Ref<engine::AudioSource> gameplaymusic;
  engine::Ref<engine::AudioSource> check;
  engine::Ref<engine::AudioSource> BreakingFalling;
  engine::Ref<engine::GameObject> dumyposlvl3;
  engine::Ref<engine::GameObject> lvl4;

  void Start() override;

  // Bound to the level's buttons.
  void Next();
  void Home();
  void Restart();
  void Pause();
  void Resume();
  void btncontrol();
  void steeringcntr();
  void down();
  void Up();
  void downbreak();
  void Upbreak();
  // Registered as the operation `engine` (the name scenes bind); named apart from namespace engine.
  void StartEngine();
  void Grill_lvl2();
  void Skiplvl1();
  void SkiplvlFinish();

  // Reward callbacks of the two skip offers.
  void giveReward();
  void RewardFinish();

  // Timed routines, started by these names.
  engine::Routine lvlScene_call();
  engine::Routine engine_Call();
  engine::Routine Grill_lvl2_Call();
  engine::Routine NextCall();
  engine::Routine Homecall();
  engine::Routine Restartcall();
  engine::Routine Pause_Call();

  // The end of a level: victory banner off, completion panel on (its reward component pays
  // the coins and the unlock), then the interstitial and the completion banner.
  void Completion();
  // The ad requests that follow the completion panel.
  static void CompletionAds();

  // The music slider is only an on/off switch here: off at exactly 0.
  static bool MusicOn();
  // A fixed volume of the level's own, or 0 while the music slider is at 0.
  static float MusicVolume(float level);

 private:
  friend void RegisterGamemanager(engine::reflect::Registry& registry);
  // Start a timed routine under its own name (what its registered operation does).
  void StartlvlScene_call() { StartCoroutine("lvlScene_call", lvlScene_call()); }
  void Startengine_Call() { StartCoroutine("engine_Call", engine_Call()); }
  void StartRestartcall() { StartCoroutine("Restartcall", Restartcall()); }
  void StartPause_Call() { StartCoroutine("Pause_Call", Pause_Call()); }

  // Ends the pause panel's hold on game time: time scale 1 again.
  void LeavePause();
  void SetDrags(float drag);
  void SetCamera(float distance, float height);

  // Each level's parts of the routines above, as the level's script lists them (scripts.h).
  friend const LevelScript* ScriptOf(int level);
  engine::Routine Level1Intro();
  engine::Routine Level2SetUp();
  engine::Routine Level3SetUp();
  engine::Routine Level4SetUp();
  engine::Routine Level5Start();
  void FirstTask(const engine::Ref<engine::GameObject>& marker, const engine::Ref<engine::GameObject>& vehicle,
                 float engineVolume);
  engine::Routine Level2Lift();
  engine::Routine Level4Tipping();
  engine::Routine Level5LastStretch();
};

void RegisterGamemanager(engine::reflect::Registry& registry);

}  // namespace game
