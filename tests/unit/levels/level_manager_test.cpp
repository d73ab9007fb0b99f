// The level manager's start and its buttons: next, home, restart, pause and resume, control
// style, driving drags and the skip offers.
#include "level_fixture.h"

namespace leveltest {
namespace {

using engine::vehicle::MobileControlStyle;
using engine::vehicle::VehicleSettings;
using Manager = LevelTest;

// Index 2 is the third level, so the loop expects "Level3" on and the other four off. The volume
// of 0.2 holds for the fixture's slider value of 0.5; with the slider at zero the level stays
// silent.
TEST_F(Manager, StartActivatesOnlyTheChosenLevelAndKeepsTheScreenOn) {
  Launch(2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(On(gm().levels[i]), i == 2) << i;
  EXPECT_EQ(game::Gamemanager::instance.get(), manager.get());
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
  EXPECT_FLOAT_EQ(gm().gameplaymusic->volume, 0.2f);
}

// One row per stored value of "control": the markers expected on after the level starts, and the
// control style in force.
struct StyleCase {
  int stored;  // -1: no stored choice
  bool steeringMarker, buttonMarker;
  MobileControlStyle style;
};
void PrintTo(const StyleCase& c, std::ostream* out) { *out << "stored control " << c.stored; }

class StartStyle : public Manager, public ::testing::WithParamInterface<StyleCase> {};

// The level's markers offer the other style, the reverse of the menu's; other values leave the
// scene's markers and the level's own start-up style.
TEST_P(StartStyle, FollowsTheStoredChoice) {
  const StyleCase c = GetParam();
  // A negative value leaves the key unset, which is a different case from a stored 0 even though
  // both rows expect the same result.
  if (c.stored >= 0) engine::Prefs::SetInt("control", c.stored);
  // Reset leaves the steering wheel in force, so the style is changed first; a steering wheel
  // afterwards can then only come from the level's start.
  VehicleSettings::SetMobileController(MobileControlStyle::TouchButtons);
  Launch(1);
  EXPECT_EQ(On(gm().steeringon), c.steeringMarker);
  EXPECT_EQ(On(gm().btnon), c.buttonMarker);
  EXPECT_EQ(VehicleSettings::mobileController(), c.style);
}

// Value 7 matches neither choice: both markers keep the on state the fixture gave them, yet the
// style still becomes the steering wheel.
INSTANTIATE_TEST_SUITE_P(Stored, StartStyle,
                         ::testing::Values(StyleCase{-1, false, true, MobileControlStyle::SteeringWheel},
                                           StyleCase{0, false, true, MobileControlStyle::SteeringWheel},
                                           StyleCase{1, true, false, MobileControlStyle::TouchButtons},
                                           StyleCase{7, true, true, MobileControlStyle::SteeringWheel}),
                         [](const ::testing::TestParamInfo<StyleCase>& info) {
                           // Test names may not contain a minus sign, so -1 becomes "None" while 7
                           // becomes "Control7".
                           return info.param.stored < 0 ? std::string("None")
                                                        : "Control" + std::to_string(info.param.stored);
                         });

TEST_F(Manager, ControlChoicesStoreTheStyle) {
  Launch(1);
  gm().btncontrol();
  EXPECT_EQ(engine::Prefs::GetInt("control"), 1);
  EXPECT_EQ(VehicleSettings::mobileController(), MobileControlStyle::TouchButtons);
  gm().steeringcntr();
  EXPECT_EQ(engine::Prefs::GetInt("control"), 0);
  EXPECT_EQ(VehicleSettings::mobileController(), MobileControlStyle::SteeringWheel);
}

TEST_F(Manager, NextRaisesTheLevelAndReloadsThreeSecondsLater) {
  Launch(1);
  gm().Next();
  EXPECT_EQ(game::Mainmanu::levelno, 2);
  EXPECT_TRUE(On(gm().AdLoadingpanel));
  // The reload makes the fixture point manager at the new object. This copy keeps following the
  // old one and turns false once that is destroyed.
  const Ref<game::Gamemanager> before = manager;
  // Three seconds are 180 frames; this stops at 179, the last frame on which the old scene must
  // still exist.
  RunTo(3 - kFrame);
  EXPECT_TRUE(before);
  Frames(1);  // the load is carried out at the end of this frame
  EXPECT_FALSE(before);
  // The new scene needs a frame of its own for its start step to switch on the level.
  Frames(1);
  EXPECT_EQ(world->activeSceneName(), "GamePlay");
  EXPECT_TRUE(On(manager->levels[2]));
  EXPECT_FALSE(On(manager->levels[1]));
}

// Index 4 is the last level, so the index is not raised, and the trip home takes two seconds where
// a reload through Next takes three.
TEST_F(Manager, NextOnTheFifthLevelGoesHomeAndKeepsTheIndex) {
  Launch(4);
  gm().Next();
  EXPECT_EQ(game::Mainmanu::levelno, 4);
  EXPECT_TRUE(On(gm().AdLoadingpanel));
  Seconds(2);
  Frames(1);
  EXPECT_EQ(world->activeSceneName(), "Mainmanu");
  EXPECT_EQ(game::Mainmanu::levelno, 4);
}

TEST_F(Manager, HomeAndRestartLoadTheirScenesTwoSecondsLater) {
  Launch(3);
  gm().Restart();
  EXPECT_TRUE(On(gm().AdLoadingpanel));
  Seconds(2);
  Frames(1);
  EXPECT_EQ(world->activeSceneName(), "GamePlay");
  EXPECT_EQ(game::Mainmanu::levelno, 3);
  // The scene was rebuilt, so manager is now the new level manager, whose loading panel starts
  // off.
  EXPECT_FALSE(On(manager->AdLoadingpanel));

  manager->Home();
  Seconds(2);
  Frames(1);
  EXPECT_EQ(world->activeSceneName(), "Mainmanu");
}

TEST_F(Manager, PausePanelComesUpTwoSecondsLaterEvenAfterAnEarlyResume) {
  Launch(1);
  ASSERT_TRUE(gm().gameplaymusic->isPlaying());
  gm().Pause();
  const double paused = Now();
  EXPECT_TRUE(On(gm().AdLoadingpanel));
  EXPECT_FALSE(gm().gameplaymusic->isPlaying());
  Seconds(1);
  gm().Resume();
  EXPECT_TRUE(gm().gameplaymusic->isPlaying());
  // The early Resume at one second does not cancel the pending panel: it still appears two seconds
  // after Pause. The tolerance absorbs rounding in the difference of two frame times.
  EXPECT_NEAR(WhenHolds([&] { return On(gm().pausepanel); }) - paused, 2.0, 1e-9);
  EXPECT_FALSE(On(gm().AdLoadingpanel));
  // Game time ran until the panel showed; the panel stops it until the player leaves it.
  EXPECT_FLOAT_EQ(world->timeScale(), 0.0f);
  world->SetTimeScale(1);  // an ad countdown ending behind the panel
  EXPECT_FLOAT_EQ(world->timeScale(), 0.0f);
  gm().Resume();
  EXPECT_FLOAT_EQ(world->timeScale(), 1.0f);
}

TEST_F(Manager, ResumeWithTheSliderAtZeroLeavesTheMusicStopped) {
  // Has to be set before Launch, which copies the value into the slider while building the scene.
  musicSlider = 0;
  Launch(1);
  gm().Pause();
  Seconds(2);
  gm().Resume();
  EXPECT_FALSE(On(gm().pausepanel));
  EXPECT_FALSE(gm().gameplaymusic->isPlaying());
}

TEST_F(Manager, DrivingButtonsSetTheFourDragsAndTheThirdLevelsSound) {
  Launch(2);
  // Dumper2 is left out because these buttons do not touch it; its drag stays 0. down and
  // downbreak both set 0.01, Up and Upbreak both set 1, and only the first pair drives the sound.
  const ObjectList braked = {gm().car, gm().crane, gm().Wheel_Loader, gm().Dumper};
  gm().down();
  for (auto& v : braked) EXPECT_FLOAT_EQ(Drag(v), 0.01f) << v->name();
  EXPECT_FLOAT_EQ(Drag(gm().Dumper2), 0.0f);
  EXPECT_TRUE(gm().BreakingFalling->isPlaying());
  gm().Up();
  for (auto& v : braked) EXPECT_FLOAT_EQ(Drag(v), 1.0f) << v->name();
  EXPECT_FALSE(gm().BreakingFalling->isPlaying());
  gm().downbreak();
  EXPECT_FLOAT_EQ(Drag(gm().car), 0.01f);
  EXPECT_FALSE(gm().BreakingFalling->isPlaying());
  gm().Upbreak();
  EXPECT_FLOAT_EQ(Drag(gm().Dumper), 1.0f);
}

TEST_F(Manager, DrivingSoundOnlyOnTheThirdLevel) {
  Launch(1);
  gm().down();
  EXPECT_FALSE(gm().BreakingFalling->isPlaying());
}

TEST_F(Manager, SkipOffersWithoutAnAdsControllerDoNothing) {
  Launch(0);
  // The skip button appears at 5 seconds and the intro runs until 49, so at 10 both are there to
  // be left alone.
  RunTo(10);
  gm().Skiplvl1();
  gm().SkiplvlFinish();
  Frames(1);
  EXPECT_TRUE(On(gm().skipLevel1));
  EXPECT_FALSE(On(gm().Start_engine));
  EXPECT_EQ(gm().RunningRoutines("lvlScene_call"), 1u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Manager, GiveRewardStopsEveryRoutineOfTheManager) {
  Launch(0);
  gm().Pause();
  gm().StartEngine();
  // The three are the intro, the delayed pause panel and the delayed engine start.
  EXPECT_EQ(gm().RunningRoutines(), 3u);
  gm().giveReward();
  EXPECT_EQ(gm().RunningRoutines(), 0u);
  // Longer than the two-second delay of both stopped routines, so either would have shown its
  // result by now.
  Seconds(3);
  EXPECT_FALSE(On(gm().pausepanel));
  EXPECT_FALSE(On(gm().scene_lvl_1[12]));
}

}  // namespace
}  // namespace leveltest
