// The crane, the wheel loader's working control and stage buttons, and the spinning props.
#include <cmath>

#include "game/levels/Gamemanager.h"
#include "game/shell/Mainmanu.h"
#include "game/vehicles/CraneMoveControl.h"
#include "game/vehicles/ObjectRotation.h"
#include "game/vehicles/wheelLoader.h"
#include "platform/vehicle/follow_camera.h"
#include "support/game_registry.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

// Builds small scenes around single game scripts and checks what they do: a crane body turned by a
// slider, a loader whose slider feeds an animator and a motor sound and gates its stage buttons,
// and props that spin. The tests wire the components inside Build, which also runs the first
// frame, then change a slider or flag, step the world where the script works per frame, and read
// the result. The level number, the manager instance and the time scale are static and outlast a
// world, so TearDown clears the first two and tests that stop time start it again.
class MachinesTest : public WorldTest {
 protected:
  // The manager reference is dropped before the base teardown, and level 0 is restored so that a
  // loader test's level does not carry into the next test.
  void TearDown() override {
    game::Gamemanager::instance.reset();
    game::Mainmanu::levelno = 0;
    WorldTest::TearDown();
  }
  static Ref<engine::Slider> NewSlider(engine::World& w, const char* name) {
    return Object(w, name)->AddComponent<engine::Slider>();
  }
};

TEST_F(MachinesTest, TheCraneFollowsItsSliderEveryFrameEvenWhenPaused) {
  Ref<game::CraneMoveControl> crane;
  Build([&](engine::World& w) {
    crane = Object(w, "crane")->AddComponent<game::CraneMoveControl>();
    crane->slider = NewSlider(w, "craneSlider");
    crane->craneBody = Ref<engine::Transform>(&Object(w, "craneBody")->transform());
  });
  // Stray x and z angles go in first to show that the script writes the whole rotation: slider 0.5
  // gives 25 of the 50 degrees about y, while 10 and 20 become 0.
  crane->craneBody->SetLocalEulerAngles({10, 5, 20});
  crane->slider->SetValue(0.5f);
  Steps(1);
  EXPECT_EQ(crane->craneBody->localEulerAngles(), glm::vec3(0, 25, 0)) << "absolute: the other angles forced to 0";
  EXPECT_EQ(Count("Slider Value: 0.5"), 1);
  Steps(4);
  EXPECT_EQ(Count("Slider Value: 0.5"), 5) << "a line every frame, moving or not";

  // With time stopped the crane must still reach 50 degrees in one frame, so its angle has to come
  // from the slider value and not from delta time.
  engine::Time::SetTimeScale(0);
  crane->slider->SetValue(1);
  Steps(1);
  EXPECT_NEAR(crane->craneBody->localEulerAngles().y, 50.0f, 1e-4f);
  EXPECT_EQ(Count("Slider Value: 1"), 1);
  engine::Time::SetTimeScale(1);
}

// Only the slider is left unset; the crane body is there. An error in one frame must not switch
// the script off, so three steps after the first frame make four errors.
TEST_F(MachinesTest, TheCraneWithoutASliderFailsEveryFrame) {
  Ref<game::CraneMoveControl> crane;
  Build([&](engine::World& w) {
    crane = Object(w, "crane")->AddComponent<game::CraneMoveControl>();
    crane->craneBody = Ref<engine::Transform>(&Object(w, "craneBody")->transform());
  });
  Steps(3);
  EXPECT_EQ(errors.size(), 4u);  // the first frame too
}

class LoaderTest : public MachinesTest {
 protected:
  // A fresh world on `level` with the level manager's lists and a loader on its slider.
  void Make(int level) {
    // Set before anything is built, so code that runs in the first frame already sees the level.
    game::Mainmanu::levelno = level;
    // A repeated Make replaces the world of the one before, which is destroyed by this assignment.
    // The new world needs its own registry and physics before Build fills it.
    world = std::make_unique<engine::World>();
    world->SetRegistry(test_support::GameRegistry());
    world->SetPhysics(engine::physics::CreatePhysicsBackend());
    Build([&](engine::World& w) {
      gm = StandInLevelManager(w);
      gm->playerbtns = Object(w, "playerbtns");
      // Starts hidden, so that the comp button showing it can be told from the starting state.
      gm->playerbtns->SetActive(false);
      gm->Dumper2 = Object(w, "Dumper2");
      gm->Dumper2->AddComponent<engine::Rigidbody>();
      gm->rcccam = Object(w, "rcccam");
      gm->rcccam->AddComponent<engine::vehicle::FollowCamera>();
      auto o = Object(w, "loader");
      loader = o->AddComponent<game::wheelLoader>();
      loader->slider = NewSlider(w, "loaderSlider");
      loader->animator = o->AddComponent<engine::Animator>();
      loader->audioSource = o->AddComponent<engine::AudioSource>();
      loader->maxVolume = 0.8f;
    });
    // Points the static instance at this world's manager; after a repeated Make the previous
    // manager's world is already gone.
    game::Gamemanager::instance = gm;
  }
  Ref<game::Gamemanager> gm;
  Ref<game::wheelLoader> loader;
};

TEST_F(LoaderTest, TheSliderDrivesTheAnimationAndTheMotorVolume) {
  Make(2);
  // No step follows, so the loader has to react within SetValue itself. The volume is the slider
  // value times maxVolume: 0.5 * 0.8 = 0.4.
  loader->slider->SetValue(0.5f);
  EXPECT_EQ(loader->animator->GetFloat("SliderValue"), 0.5f);
  EXPECT_FLOAT_EQ(loader->audioSource->volume, 0.4f);
  EXPECT_TRUE(loader->audioSource->isPlaying());
  loader->slider->SetValue(0.0f);
  EXPECT_EQ(loader->audioSource->volume, 0.0f);
  EXPECT_TRUE(loader->audioSource->isPlaying()) << "never stopped: plays on at volume 0";
  EXPECT_EQ(loader->audioSource->playCount(), 1);
}

TEST_F(LoaderTest, StageButtonsActOnlyWithTheSliderExactlyAtOne) {
  using Done = bool (*)(game::Gamemanager&);
  // Each row holds a zero-based level, the button handler and a check of the state it leaves. The
  // checks capture nothing, so they convert to plain function pointers.
  struct Case {
    int level;
    void (game::wheelLoader::*button)();
    Done done;
  } cases[] = {
      {2, &game::wheelLoader::comp,
       [](game::Gamemanager& m) { return m.playerbtns->activeSelf() && !m.scene_lvl_3[3]->activeSelf(); }},
      {3, &game::wheelLoader::dumper,
       [](game::Gamemanager& m) {
         return m.RunningRoutines("Grill_lvl2_Call") == 1 && !m.scene_lvl_4[10]->activeSelf();
       }},
      // On the fifth level the routine hands over to the truck at once (drag 2) and ends.
      {4, &game::wheelLoader::dumper2,
       [](game::Gamemanager& m) {
         return m.Dumper2->GetComponent<engine::Rigidbody>()->drag == 2.0f && !m.scene_lvl_5[3]->activeSelf();
       }},
  };
  for (auto& c : cases) {
    Make(c.level);
    // A press just short of the end must change nothing, so comparing the slider with a loose
    // tolerance would fail here.
    loader->slider->SetValue(0.999f);
    (loader.get()->*c.button)();
    EXPECT_FALSE(c.done(*gm)) << "level " << c.level << " at 0.999";
    EXPECT_EQ(gm->RunningRoutines("Grill_lvl2_Call"), 0u);
    loader->slider->SetValue(1.0f);
    (loader.get()->*c.button)();
    EXPECT_TRUE(c.done(*gm)) << "level " << c.level << " at 1";
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

TEST_F(MachinesTest, PropsSpinAboutTheirFlaggedAxesInScaledTime) {
  Ref<game::ObjectRotation> spin, still, idle, off;
  Build([&](engine::World& w) {
    spin = Object(w, "fan")->AddComponent<game::ObjectRotation>();
    spin->speed = 90;
    spin->y = true;
    // Two ways to stand still: all three flags at speed 0, and speed 90 with no flag set.
    still = Object(w, "still")->AddComponent<game::ObjectRotation>();
    still->speed = 0;
    still->x = still->y = still->z = true;
    idle = Object(w, "idle")->AddComponent<game::ObjectRotation>();
    idle->speed = 90;
    off = Object(w, "off")->AddComponent<game::ObjectRotation>();
    off->speed = 90;
    off->z = true;
    off->SetEnabled(false);  // as the scene leaves them until a script enables them
  });
  float start = spin->transform().localEulerAngles().y;  // the first frame turned it already
  EXPECT_NEAR(start, 1.8f, 1e-4f);
  // 25 frames of 0.02 s at 90 degrees per second add 25 * 1.8 = 45 degrees.
  Seconds(0.5);
  EXPECT_NEAR(spin->transform().localEulerAngles().y, start + 45.0f, 1e-3f);
  EXPECT_EQ(still->transform().localRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(idle->transform().localRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(off->transform().localRotation(), glm::quat(1, 0, 0, 0));

  engine::Time::SetTimeScale(0);
  Seconds(1);
  EXPECT_NEAR(spin->transform().localEulerAngles().y, start + 45.0f, 1e-3f) << "a paused game holds the prop";
  engine::Time::SetTimeScale(1);

  // It starts only now, after the others, and so takes over the static Instance. This step turns
  // it by 1.8 degrees and the next half second by 45.
  off->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(game::ObjectRotation::Instance.get(), off.get()) << "the one that started last";
  Seconds(0.5);
  EXPECT_NEAR(off->transform().localEulerAngles().z, 45.0f + 1.8f, 1e-2f);
}

TEST_F(MachinesTest, SeveralAxesComposeInTheOrderXYZ) {
  Ref<game::ObjectRotation> spin;
  Build([&](engine::World& w) {
    spin = Object(w, "prop")->AddComponent<game::ObjectRotation>();
    spin->speed = 2000;  // 40 degrees a frame, so the order shows
    spin->x = spin->z = true;
  });
  Steps(1);  // two frames with the first
  float a = glm::radians(2000.0f * 0.02f);
  glm::quat rx = glm::angleAxis(a, glm::vec3(1, 0, 0)), rz = glm::angleAxis(a, glm::vec3(0, 0, 1));
  glm::quat got = spin->transform().localRotation();
  // A quaternion and its negative are the same rotation, hence the absolute value. Each of the two
  // frames contributes one rx * rz.
  EXPECT_NEAR(std::fabs(glm::dot(got, rx * rz * rx * rz)), 1.0f, 1e-5f);
  // A dot product of 0.999 means rotations about 5 degrees apart, so the reversed order must
  // differ by more than that.
  EXPECT_LT(std::fabs(glm::dot(got, rz * rx * rz * rx)), 0.999f) << "not z first";
}

}  // namespace
}  // namespace vehicletest
