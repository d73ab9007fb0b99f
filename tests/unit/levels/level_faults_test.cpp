// A short list, a missing reference or a destroyed object raises the platform's error at the
// failing action; only that routine or callback ends, and the level keeps running.
#include "level_fixture.h"

namespace leveltest {
namespace {

using Faults = LevelTest;

TEST_F(Faults, ShortListEndsTheIntroAtTheFirstMissingEntry) {
  Launch(0, [](game::Gamemanager& m) { m.scene_lvl_1.resize(11); });
  RunTo(37);
  // Step 11: the car and the second fade happen; entry 11 is past the end of the list.
  EXPECT_TRUE(On(gm().car));
  EXPECT_FALSE(On(gm().blkPnl_2));
  EXPECT_TRUE(On(gm().scene_lvl_1[10]));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "IndexOutOfRangeException: Index was outside the bounds of the array. "
            "(Gamemanager.lvlScene_call on 'GameManager')");
  EXPECT_EQ(gm().RunningRoutines("lvlScene_call"), 0u);
  Seconds(10);
  EXPECT_FALSE(On(gm().Start_engine));
  // The level still answers its buttons.
  gm().Pause();
  Seconds(2);
  EXPECT_TRUE(On(gm().pausepanel));
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Faults, MissingCameraEndsTheSetUpButNotTheLevelStart) {
  Launch(1, [](game::Gamemanager& m) { m.rcccam = nullptr; });
  EXPECT_TRUE(On(gm().Start_engine));
  EXPECT_TRUE(On(gm().crane));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(ErrorLogged("NullReferenceException")) << errors[0];
  EXPECT_TRUE(ErrorLogged("Gamemanager.lvlScene_call")) << errors[0];
  // The start step went on after its script failed.
  EXPECT_FALSE(On(gm().steeringon));
  EXPECT_FLOAT_EQ(gm().gameplaymusic->volume, 0.2f);
}

TEST_F(Faults, DestroyedObjectEndsOnlyThatSequence) {
  Launch(1);
  gm().Grill_lvl2();
  gm().StartEngine();
  engine::GameObject::Destroy(gm().scene_lvl_2[11]);
  Seconds(39);  // past step 3
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(ErrorLogged("NullReferenceException")) << errors[0];
  EXPECT_TRUE(ErrorLogged("Gamemanager.Grill_lvl2_Call")) << errors[0];
  EXPECT_TRUE(On(gm().scene_lvl_2[2]));  // step 3 ended before switching it off
  EXPECT_TRUE(On(gm().scene_lvl_2[0]));  // the engine start ran its course
  Seconds(10);
  EXPECT_FALSE(On(gm().complete_pnl));
  EXPECT_EQ(Coins(), 0);
}

TEST_F(Faults, ZoneWithoutALevelManagerFailsAfterBraking) {
  Launch(1, [](game::Gamemanager& m) { m.playerbtns = nullptr; });
  gm().crane->SetActive(true);
  Frames(1);
  auto zone = Zone("finish");
  Enter(gm().crane, zone);
  EXPECT_FLOAT_EQ(Drag(gm().crane), 5.0f);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(ErrorLogged("(Gameplay.OnTriggerEnter on 'crane')")) << errors[0];
  Frames(1);
  EXPECT_TRUE(zone);  // the failing action came before the zone was removed
  EXPECT_EQ(gm().crane->GetComponent<game::Gameplay>()->RunningRoutines(), 0u);
}

TEST_F(Faults, VehicleWithoutRigidBodyFailsAtTheBrake) {
  Launch(4);
  gm().Dumper2->SetActive(true);
  Frames(1);
  engine::GameObject::Destroy(Ref<engine::Component>(gm().Dumper2->GetComponent<engine::Rigidbody>()));
  Frames(1);
  auto zone = Zone("dumper");
  Enter(gm().Dumper2, zone);
  EXPECT_FALSE(On(gm().playerbtns));  // before the brake
  EXPECT_TRUE(ErrorLogged("NullReferenceException"));
  Seconds(2);
  EXPECT_TRUE(On(gm().scene_lvl_5[3]));  // the routine started before the failing action
  EXPECT_TRUE(zone);
}

}  // namespace
}  // namespace leveltest
