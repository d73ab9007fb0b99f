// The player vehicle's trigger zones and the finishing sequences they start.
#include "level_fixture.h"

namespace leveltest {
namespace {

using M = game::Gamemanager;

// Tests single effects of the zones by looking at the state at chosen moments. Unlike the staged
// timelines, it leaves the start script of the level running, so a check has to allow for what
// that script switches meanwhile.
class Triggers : public LevelTest {
 protected:
  // Starts the level with its vehicle on the road.
  Ref<GameObject> Drive(int level) {
    Launch(level);
    // Indexed by level, in the order of the level numbers.
    Ref<GameObject> M::*vehicles[] = {&M::car, &M::crane, &M::Wheel_Loader, &M::Dumper, &M::Dumper2};
    auto vehicle = gm().*vehicles[level];
    vehicle->SetActive(true);
    // Gives the vehicle a frame in the world before it meets a zone.
    Frames(1);
    return vehicle;
  }
  // Enters a new zone of that name; the zone, which may be destroyed at the end of the frame.
  Ref<GameObject> Pass(const Ref<GameObject>& vehicle, const std::string& name) {
    auto zone = Zone(name);
    Enter(vehicle, zone);
    return zone;
  }
  // Returns the seconds from entering the zone to the completion panel. Entering takes no world
  // time, so reading the clock afterwards still gives the moment of entry.
  double FinishToComplete(const Ref<GameObject>& vehicle, const std::string& zone) {
    Pass(vehicle, zone);
    const double entered = Now();
    return WhenHolds([&] { return On(gm().complete_pnl); }) - entered;
  }
};

TEST_F(Triggers, FinishBrakesHidesTheButtonsAndIsUsedOnce) {
  auto car = Drive(0);
  auto zone = Pass(car, "finish");
  // Checked before a frame passes: the brake, the buttons and the black panel belong to the entry
  // itself, while the zone goes only with the next frame.
  EXPECT_FLOAT_EQ(Drag(car), 5.0f);
  EXPECT_FALSE(On(gm().playerbtns));
  EXPECT_TRUE(On(gm().blk_pnl));
  Frames(1);
  EXPECT_FALSE(zone);
  EXPECT_EQ(car->GetComponent<game::Gameplay>()->RunningRoutines("finish_call"), 1u);
}

TEST_F(Triggers, FirstLevelEndingLasts40Point3Seconds) {
  auto car = Drive(0);
  Pass(car, "finish");
  const double entered = Now();
  // The waits are measured one after another from the same start, so they have to stay in time
  // order.
  EXPECT_NEAR(WhenHolds([&] { return On(gm().SkipFinish); }) - entered, 0.5, 1e-9);
  EXPECT_NEAR(WhenHolds([&] { return Enabled<engine::Animator>(gm().scene_lvl_1[18]); }) - entered, 13.3, 1e-9);
  EXPECT_TRUE(Enabled<engine::AudioSource>(gm().scene_lvl_1[18]));
  for (int i = 26; i <= 29; ++i) EXPECT_TRUE(Enabled<game::ObjectRotation>(gm().scene_lvl_1[i])) << i;
  EXPECT_NEAR(WhenHolds([&] { return On(gm().Victroypnl); }) - entered, 37.3, 1e-9);
  EXPECT_NEAR(WhenHolds([&] { return On(gm().complete_pnl); }) - entered, 40.3, 1e-9);
  // Both are already off in the frame that shows the completion panel, so the three never overlap.
  EXPECT_FALSE(On(gm().Victroypnl));
  EXPECT_FALSE(On(gm().SkipFinish));
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(engine::Prefs::GetInt("lock1"), 1);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Triggers, FinishSkipRewardCompletesAtOnceAndTheEndingStops) {
  auto car = Drive(0);
  Pass(car, "finish");
  // Falls between the steps at 9.3 and 13.3 s, so the animator of entry 18 is still off and can
  // show below whether the ending went on.
  Seconds(10);
  ASSERT_TRUE(On(gm().SkipFinish));
  gm().RewardFinish();
  EXPECT_FALSE(On(gm().SkipFinish));
  EXPECT_TRUE(On(gm().complete_pnl));
  EXPECT_EQ(Coins(), 200);
  // Reaches 50 s after the entry, well past the 40.3 s of a full ending. A sequence still running
  // would have shown the victory panel and paid again.
  Seconds(40);
  EXPECT_FALSE(On(gm().Victroypnl));
  EXPECT_FALSE(On(gm().scene_lvl_1[30]));
  EXPECT_FALSE(Enabled<engine::Animator>(gm().scene_lvl_1[18]));
  EXPECT_EQ(Coins(), 200);  // paid once
}

TEST_F(Triggers, CraneFinishStagesTheLift) {
  auto crane = Drive(1);
  // Makes sure the camera is on, so that finding it off below is the work of the zone.
  gm().rcccam->SetActive(true);
  Pass(crane, "finish");
  Seconds(0.5);
  EXPECT_FALSE(On(gm().rcccam));
  // The panel came on at the entry, so off means that the fade has ended.
  EXPECT_FALSE(On(gm().blk_pnl));
  EXPECT_TRUE(On(gm().scene_lvl_2[1]));
  EXPECT_TRUE(On(gm().scene_lvl_2[4]));
  EXPECT_FALSE(On(gm().complete_pnl));
}

TEST_F(Triggers, LoaderFinishPlacesTheLoaderAndShowsItsControl) {
  auto loader = Drive(2);
  // Starts the loader away from the target, so its arrival there can only come from the sequence.
  loader->transform().SetPosition({1, 2, 3});
  Pass(loader, "finish");
  EXPECT_FLOAT_EQ(gm().gameplaymusic->volume, 0.1f);
  EXPECT_TRUE(On(gm().scene_lvl_3[2]));
  EXPECT_FALSE(On(gm().rcccam));
  Seconds(0.5);
  EXPECT_NEAR(glm::distance(loader->transform().position(), glm::vec3(40, 0, 12)), 0, 1e-4);
  EXPECT_NEAR(loader->transform().eulerAngles().y, 90, 1e-3);
  // Together with the half second above this is 5.5 s after the entry, when the view returns to
  // the driver and the drag falls from the braking 5 to 2.
  Seconds(5);
  EXPECT_FALSE(On(gm().scene_lvl_3[2]));
  EXPECT_TRUE(On(gm().rcccam));
  EXPECT_TRUE(On(gm().scene_lvl_3[3]));
  EXPECT_FLOAT_EQ(Drag(loader), 2.0f);
}

TEST_F(Triggers, LoaderFinishWithTheSliderAtZeroLeavesTheMusicSilent) {
  // Set before the level is launched. The zone then leaves the volume at 0, where the test above
  // finds 0.1.
  musicSlider = 0;
  Pass(Drive(2), "finish");
  EXPECT_EQ(gm().gameplaymusic->volume, 0.0f);
}

TEST_F(Triggers, DumpTruckFinishSetsItAtTheTippingPlace) {
  auto dumper = Drive(3);
  Pass(dumper, "finish");
  EXPECT_TRUE(On(gm().blk_pnl));
  // Truck and entry 14 are in place while the panel still covers the screen; the panel goes half a
  // second later.
  Seconds(1);
  EXPECT_NEAR(glm::distance(dumper->transform().position(), glm::vec3(40, 0, 12)), 0, 1e-4);
  EXPECT_TRUE(On(gm().scene_lvl_4[14]));
  Seconds(0.5);
  EXPECT_FALSE(On(gm().blk_pnl));
  EXPECT_TRUE(On(gm().scene_lvl_4[10]));
}

TEST_F(Triggers, FifthLevelFinishCompletesAfter11SecondsAndUnlocksNothing) {
  auto dumper2 = Drive(4);
  EXPECT_NEAR(FinishToComplete(dumper2, "finish"), 11.0, 1e-9);
  EXPECT_TRUE(On(gm().scene_lvl_5[5]));
  EXPECT_EQ(Coins(), 200);
  // Asks whether the keys exist at all, so even a stored 0 would fail.
  for (const char* key : {"lock1", "lock2", "lock3", "lock4"}) EXPECT_FALSE(engine::Prefs::HasKey(key)) << key;
}

TEST_F(Triggers, ThirdLevelFinishCompletesAfter9SecondsAndParksTheLoader) {
  auto loader = Drive(2);
  // Switched on by hand so that the sequence has something to switch off.
  gm().scene_lvl_3[8]->SetActive(true);
  EXPECT_NEAR(FinishToComplete(loader, "finishlvl3"), 9.0, 1e-9);
  EXPECT_TRUE(On(gm().scene_lvl_3[9]));
  EXPECT_TRUE(On(gm().scene_lvl_3[6]));
  EXPECT_FALSE(On(gm().scene_lvl_3[8]));
  EXPECT_EQ(engine::Prefs::GetInt("lock3"), 1);
  EXPECT_TRUE(On(loader));
  // The loader outlasts the panel by half a second, so it is checked on both sides of that moment.
  Seconds(0.5);
  EXPECT_FALSE(On(loader));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// A finishing zone on the wrong level still brakes, hides the buttons and goes; nothing follows.
TEST_F(Triggers, FinishZonesOutsideTheirLevelsOnlyBrake) {
  struct Case {
    int level;
    const char* zone;
    int levelno;  // the index the sequence then reads
  };
  for (Case c : {Case{0, "finishlvl3", 0}, Case{3, "finishlvl3", 3}, Case{1, "finish", 7}}) {
    Reset();
    auto vehicle = Drive(c.level);
    // Changed only after the launch, so the level starts normally and just the sequence reads the
    // other index. In the third case level index 1 is running while the sequence sees 7, which no
    // level has.
    game::Mainmanu::levelno = c.levelno;
    auto zone = Pass(vehicle, c.zone);
    EXPECT_FLOAT_EQ(Drag(vehicle), 5.0f) << c.zone;
    EXPECT_FALSE(On(gm().playerbtns));
    // Longer than the longest ending, 40.3 s, and also past the first level's intro, which itself
    // uses the black panel until 49 s.
    Seconds(60);
    EXPECT_FALSE(zone);
    EXPECT_FALSE(On(gm().blk_pnl));
    EXPECT_FALSE(On(gm().Victroypnl));
    EXPECT_FALSE(On(gm().complete_pnl));
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

TEST_F(Triggers, EachCheckpointPlaysOnceAndGoes) {
  auto car = Drive(0);
  auto effect = car->GetComponent<engine::ParticleSystem>();
  auto first = Pass(car, "checkpoint");
  Frames(1);
  EXPECT_FALSE(first);
  auto second = Pass(car, "checkpoint");
  Frames(1);
  EXPECT_FALSE(second);
  // Two zones give two plays each: one zone does not fire twice, and the second is not ignored.
  EXPECT_EQ(effect->playCount(), 2);
  EXPECT_EQ(gm().check->playCount(), 2);
}

TEST_F(Triggers, BackcamActsOnEveryPass) {
  auto loader = Drive(2);
  auto zone = Pass(loader, "Backcam");
  for (int i : {4, 5, 7}) EXPECT_TRUE(On(gm().scene_lvl_3[i])) << i;
  EXPECT_FLOAT_EQ(gm().BreakingFalling->volume, 1.0f);
  // Undoes the effects by hand, so the second pass has to bring them about again.
  for (int i : {4, 5, 7}) gm().scene_lvl_3[i]->SetActive(false);
  gm().BreakingFalling->volume = 0.3f;
  Frames(1);
  Exit(loader, zone);
  Enter(loader, zone);
  for (int i : {4, 5, 7}) EXPECT_TRUE(On(gm().scene_lvl_3[i])) << i;
  EXPECT_FLOAT_EQ(gm().BreakingFalling->volume, 1.0f);
  Frames(1);
  // Unlike a checkpoint, this zone stays and can be used again.
  EXPECT_TRUE(zone);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Triggers, DumperZoneBringsTheSecondTruckAfterOneSecond) {
  auto truck = Drive(4);
  auto zone = Pass(truck, "dumper");
  EXPECT_FALSE(On(gm().playerbtns));
  EXPECT_FLOAT_EQ(Drag(truck), 5.0f);
  Seconds(1);
  EXPECT_FALSE(zone);
  EXPECT_TRUE(On(gm().scene_lvl_5[3]));
  EXPECT_NEAR(glm::distance(truck->transform().position(), glm::vec3(-8, 0, 30)), 0, 1e-4);
  // The angle reads back as -45 and is not wrapped to 315.
  EXPECT_NEAR(truck->transform().eulerAngles().y, -45, 1e-3);
}

TEST_F(Triggers, LeavingMudRevealsItsAnimationAndTracks) {
  auto car = Drive(0);
  auto mud = Zone("mud");
  // Animator and track renderer start disabled, and the animator must still be off after entering:
  // leaving is what reveals them. The tracks are a child of the mud, so the exit has to reach
  // below the zone object.
  mud->AddComponent<engine::Animator>()->SetEnabled(false);
  auto tracks = world->CreateObject("tracks", mud.get());
  tracks->AddComponent<engine::MeshRenderer>()->SetEnabled(false);
  Enter(car, mud);
  EXPECT_FALSE(Enabled<engine::Animator>(mud));
  Exit(car, mud);
  EXPECT_TRUE(Enabled<engine::Animator>(mud));
  EXPECT_TRUE(Enabled<engine::MeshRenderer>(tracks));
}

}  // namespace
}  // namespace leveltest
