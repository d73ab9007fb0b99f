// The staging scripts of the level manager: the first level's intro, the set-up of the other
// levels, the engine start and the second-stage script, timed to the frame at 60 fps.
#include "level_fixture.h"

namespace leveltest {
namespace {

using Scripts = LevelTest;

// Case names by level ("Level2"), so that test names do not carry the bytes of the case.
template <class Case>
std::string LevelName(const ::testing::TestParamInfo<Case>& info) {
  // Cases hold zero-based indexes while names count from one: index 1 gives "Level2".
  return "Level" + std::to_string(info.param.level + 1);
}

// Walks the intro along its timeline. WhenHolds ticks before it tests and carries on from the
// current frame, so the waits must follow the order of events; a condition that is already true
// would report the next frame.
TEST_F(Scripts, FirstLevelIntroShowsEngineStartAt49Seconds) {
  Launch(0);
  EXPECT_TRUE(On(gm().levels[0]));
  EXPECT_FALSE(On(gm().skipLevel1));
  // Frame times are whole frame counts divided by 60, so 300 frames give exactly 5.0 and plain
  // equality is enough.
  EXPECT_EQ(WhenHolds([&] { return On(gm().skipLevel1); }), 5.0);
  EXPECT_EQ(WhenHolds([&] { return On(gm().car); }), 37.0);
  EXPECT_TRUE(On(gm().scene_lvl_1[11]));
  EXPECT_EQ(WhenHolds([&] { return On(gm().Start_engine); }), 49.0);

  // The state the intro leaves behind.
  EXPECT_FALSE(On(gm().skipLevel1));
  EXPECT_FALSE(On(gm().blk_pnl));
  EXPECT_FALSE(On(gm().blkPnl_2));
  EXPECT_TRUE(On(gm().rcccam));
  EXPECT_TRUE(On(gm().scene_lvl_1[24]));
  // Entry 11 was on when the car appeared at 37 seconds, so a later step has to switch it off
  // again.
  EXPECT_FALSE(On(gm().scene_lvl_1[11]));
  EXPECT_TRUE(On(gm().scene_lvl_1[13]));
  EXPECT_TRUE(On(gm().scene_lvl_1[9]));
  EXPECT_TRUE(gm().gameplaymusic->isPlaying());
  EXPECT_EQ(gm().RunningRoutines("lvlScene_call"), 0u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The reward must produce the intro's end state by itself, in the call and without a frame
// passing. Running on to 60 seconds, beyond the normal end at 49, shows that the stopped routine
// does not resume.
TEST_F(Scripts, SkipRewardEndsTheIntroAtOnceAndLeavesLaterStepsUndone) {
  Launch(0);
  RunTo(20);  // inside step 4
  ASSERT_TRUE(On(gm().scene_lvl_1[3]));
  gm().giveReward();
  EXPECT_TRUE(On(gm().Start_engine));
  EXPECT_TRUE(On(gm().car));
  EXPECT_TRUE(On(gm().rcccam));
  EXPECT_TRUE(On(gm().scene_lvl_1[24]));
  EXPECT_FALSE(On(gm().skipLevel1));
  EXPECT_TRUE(gm().gameplaymusic->isPlaying());
  RunTo(60);
  // Nothing after the skip: step 4's shot stays, step 5 and later never ran.
  EXPECT_TRUE(On(gm().scene_lvl_1[3]));
  EXPECT_FALSE(On(gm().scene_lvl_1[6]));
  EXPECT_FALSE(On(gm().scene_lvl_1[13]));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// What a level without a staged opening must show after one frame. The camera pair is distance,
// then height.
struct SetUpCase {
  int level;
  bool engineButton;
  const char* vehicle;  // shown in the first frame, or nullptr
  glm::vec2 camera;
};
void PrintTo(const SetUpCase& c, std::ostream* out) { *out << "level index " << c.level; }

class LevelSetUp : public Scripts, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(LevelSetUp, IsReadyInTheFirstFrame) {
  const SetUpCase c = GetParam();
  Launch(c.level);
  EXPECT_TRUE(On(gm().levels[c.level]));
  EXPECT_EQ(On(gm().Start_engine), c.engineButton);
  EXPECT_TRUE(gm().gameplaymusic->isPlaying());
  // A row without a vehicle skips the camera check too, so its empty camera value is not compared.
  if (c.vehicle) {
    EXPECT_TRUE(On(engine::GameObject::Find(c.vehicle)));
    EXPECT_TRUE(On(gm().rcccam));
    EXPECT_EQ(CameraSetting(), c.camera);
  }
  EXPECT_EQ(On(gm().cranecontrol), c.level == 3);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Indexes 0 and 4 are absent because they open with timed sequences, which have tests of their
// own.
INSTANTIATE_TEST_SUITE_P(Levels, LevelSetUp,
                         ::testing::Values(SetUpCase{1, true, "crane", {11, 4}},
                                           SetUpCase{2, true, "Wheel_Loader", {11.7f, 3.47f}},
                                           SetUpCase{3, false, nullptr, {}}),
                         LevelName<SetUpCase>);

TEST_F(Scripts, ThirdLevelSilencesTheBreakingSoundAtStart) {
  Launch(2);
  EXPECT_EQ(gm().BreakingFalling->volume, 0.0f);
}

// The waits follow the script in order: 5, 10, 11 and 11.5 seconds. The last is frame 690, and 690
// / 60 is exact, so equality holds there too.
TEST_F(Scripts, FifthLevelStagedStartShowsEngineStartAt11AndAHalfSeconds) {
  Launch(4);
  EXPECT_TRUE(On(gm().scene_lvl_5[0]));
  EXPECT_EQ(WhenHolds([&] { return !On(gm().scene_lvl_5[0]); }), 5.0);
  EXPECT_EQ(WhenHolds([&] { return On(gm().blk_pnl); }), 10.0);
  EXPECT_EQ(WhenHolds([&] { return On(gm().Dumper2); }), 11.0);
  EXPECT_TRUE(On(gm().rcccam));
  EXPECT_EQ(CameraSetting(), glm::vec2(12.3f, 4));
  EXPECT_EQ(WhenHolds([&] { return On(gm().Start_engine); }), 11.5);
  EXPECT_FALSE(On(gm().blk_pnl));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

using VehicleField = Ref<GameObject> game::Gamemanager::*;
using ListField = ObjectList game::Gamemanager::*;

// The pointers to members let one test body reach a different list and vehicle for each level,
// resolved against the manager only after Launch has built it.
struct EngineCase {
  int level;
  ListField list;
  int entry;
  VehicleField vehicle;
  float volume;
};
void PrintTo(const EngineCase& c, std::ostream* out) { *out << "level index " << c.level; }

class EngineStart : public Scripts, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(EngineStart, ShowsTheFirstTaskAndSetsTheEngineSoundTwoSecondsLater) {
  const EngineCase c = GetParam();
  Launch(c.level);
  // Held from before the press, so the wait watches the very entry that was in the list at that
  // time.
  const auto entry = (gm().*c.list)[c.entry];
  gm().StartEngine();
  // The music dips to 0.1 at the press and is back at 0.2 when the task appears two seconds later.
  EXPECT_FLOAT_EQ(gm().gameplaymusic->volume, 0.1f);
  const double pressed = Now();
  EXPECT_NEAR(WhenHolds([&] { return On(entry); }) - pressed, 2.0, 1e-9);
  EXPECT_FLOAT_EQ(EngineSound(gm().*c.vehicle), c.volume);
  EXPECT_FLOAT_EQ(gm().gameplaymusic->volume, 0.2f);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

using M = game::Gamemanager;
// The entry shown first differs by level: 12 on the first, 5 on the fourth, 2 on the fifth and 0
// on the other two. The car's engine is also quieter, at 0.3 against 0.4.
INSTANTIATE_TEST_SUITE_P(Levels, EngineStart,
                         ::testing::Values(EngineCase{0, &M::scene_lvl_1, 12, &M::car, 0.3f},
                                           EngineCase{1, &M::scene_lvl_2, 0, &M::crane, 0.4f},
                                           EngineCase{2, &M::scene_lvl_3, 0, &M::Wheel_Loader, 0.4f},
                                           EngineCase{3, &M::scene_lvl_4, 5, &M::Dumper, 0.4f},
                                           EngineCase{4, &M::scene_lvl_5, 2, &M::Dumper2, 0.4f}),
                         LevelName<EngineCase>);

// Times are measured from the call: 2 seconds to the first change, 42.3 to the victory panel, and
// 3 more to the completion panel, which makes 45.3.
TEST_F(Scripts, SecondStageOnTheCraneLevelCompletesAfter45Point3Seconds) {
  Launch(1);
  gm().Grill_lvl2();
  const double started = Now();
  EXPECT_NEAR(WhenHolds([&] { return On(gm().scene_lvl_2[2]); }) - started, 2.0, 1e-9);
  EXPECT_TRUE(Enabled<engine::Animator>(gm().scene_lvl_2[6]));
  EXPECT_TRUE(Enabled<engine::Animator>(gm().scene_lvl_2[5]));
  EXPECT_TRUE(Enabled<engine::AudioSource>(gm().scene_lvl_2[5]));
  for (int i = 7; i <= 10; ++i) EXPECT_TRUE(Enabled<game::ObjectRotation>(gm().scene_lvl_2[i])) << i;
  EXPECT_NEAR(WhenHolds([&] { return On(gm().Victroypnl); }) - started, 42.3, 1e-9);
  EXPECT_FALSE(Enabled<engine::AudioSource>(gm().scene_lvl_2[5]));
  EXPECT_FALSE(gm().gameplaymusic->isPlaying());
  EXPECT_NEAR(WhenHolds([&] { return On(gm().complete_pnl); }) - started, 45.3, 1e-9);
  EXPECT_FALSE(On(gm().Victroypnl));
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(engine::Prefs::GetInt("lock2"), 1);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Scripts, SecondStageOnTheExcavatorLevelCompletesAfter9Seconds) {
  Launch(3);
  gm().Grill_lvl2();
  const double started = Now();
  // Checked before any further frame, so this entry must be switched on within the call itself and
  // not after the first wait.
  EXPECT_TRUE(On(gm().scene_lvl_4[13]));
  EXPECT_NEAR(WhenHolds([&] { return On(gm().scene_lvl_4[12]); }) - started, 1.0, 1e-9);
  EXPECT_TRUE(Enabled<engine::Animator>(gm().scene_lvl_4[15]));
  EXPECT_NEAR(WhenHolds([&] { return On(gm().complete_pnl); }) - started, 9.0, 1e-9);
  EXPECT_EQ(engine::Prefs::GetInt("lock4"), 1);
  // The same entry point serves the crane level, whose key is lock2; it must stay 0 here.
  EXPECT_EQ(engine::Prefs::GetInt("lock2"), 0);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Scripts, SecondStageDoesNothingOnTheFirstAndThirdLevels) {
  for (int level : {0, 2}) {
    Reset();
    Launch(level);
    // The fixture starts these buttons on. Switching them off first lets the later check notice a
    // script that turns them back on.
    gm().playerbtns->SetActive(false);
    gm().Grill_lvl2();
    EXPECT_EQ(gm().RunningRoutines("Grill_lvl2_Call"), 0u);
    // Outlasts the longest second stage, 45.3 seconds on the crane level, so a sequence started by
    // mistake would have finished.
    Seconds(50);
    EXPECT_FALSE(On(gm().complete_pnl)) << level;
    EXPECT_FALSE(On(gm().playerbtns)) << level;
    EXPECT_EQ(Coins(), 0) << level;
  }
}

// No frame passes between the call and the checks, so the hand-over has to be immediate: driving
// buttons back, drag 2, a wider camera, and no completion panel yet.
TEST_F(Scripts, SecondStageHandsTheFifthLevelToItsLastStretch) {
  Launch(4);
  gm().playerbtns->SetActive(false);
  gm().Grill_lvl2();
  EXPECT_TRUE(On(gm().playerbtns));
  EXPECT_TRUE(On(gm().scene_lvl_5[4]));
  EXPECT_FLOAT_EQ(Drag(gm().Dumper2), 2.0f);
  EXPECT_EQ(CameraSetting(), glm::vec2(18, 4.3f));
  EXPECT_FALSE(On(gm().complete_pnl));
}

// Covers the three moments at which the volume is otherwise set: 0.2 at the start, 0.1 at the
// press and 0.2 two seconds later. The wait of 2.5 seconds passes the last of them.
TEST_F(Scripts, MusicSliderAtZeroKeepsEveryLevelVolumeSilent) {
  musicSlider = 0;
  Launch(1);
  EXPECT_EQ(gm().gameplaymusic->volume, 0.0f);
  gm().StartEngine();
  EXPECT_EQ(gm().gameplaymusic->volume, 0.0f);
  Seconds(2.5);
  EXPECT_EQ(gm().gameplaymusic->volume, 0.0f);
}

}  // namespace
}  // namespace leveltest
