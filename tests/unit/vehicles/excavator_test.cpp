// The excavator arm: rates, limits and holder rules of each member driven through physics
// steps, the two motor-sound rules and their flags, the loading points, the hand-over to the
// dump truck and the final-load animation.
#include <cmath>

#include "game/levels/Gamemanager.h"
#include "game/vehicles/ExcivtorControllar.h"
#include "platform/vehicle/follow_camera.h"
#include "support/game_registry.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

using game::ExcivtorControllar;
// Length of a physics step in seconds. Expected values below are built from it with the same float
// operations the arm uses, which is why many can be compared exactly.
constexpr float kDt = 0.02f;

class ExcavatorTest : public WorldTest {
 protected:
  // Builds a new world with the arm in it; a test may call it repeatedly to start over. The
  // optional callback runs last in the same build, when arm is already set, so it can add objects
  // before the first step.
  void Make(int speed = 2, std::function<void(engine::World&)> more = {}) {
    Build([&](engine::World& w) {
      auto root = Object(w, "excavator");
      auto body = Object(w, "mainBody", {}, root);
      auto member = [&](const char* name) { return Ref<engine::Transform>(&Object(w, name, {}, body)->transform()); };
      // The bucket sits 4 units in front of the body and is its child, so a swing of the body
      // carries it round a circle of radius 4.
      auto bucketObject = Object(w, "bucket", {0, 2, 4}, body);
      // The controller sits on the bucket, whose trigger meets the loading points.
      arm = bucketObject->AddComponent<ExcivtorControllar>();
      bucketObject->AddComponent<engine::SphereCollider>()->isTrigger = true;
      auto rb = bucketObject->AddComponent<engine::Rigidbody>();
      rb->isKinematic = true;
      arm->mainBody = Ref<engine::Transform>(&body->transform());
      arm->firstArm = member("firstArm");
      arm->firstArmShaftHolder = member("firstArmShaftHolder");
      arm->secondArm = member("secondArm");
      arm->armShaft = member("armShaft");
      arm->armShaftHolder = member("armShaftHolder");
      arm->bucket = Ref<engine::Transform>(&bucketObject->transform());
      arm->bucketShafit = member("bucketShafit");
      arm->bucketHolder = member("bucketHolder");
      arm->audioSource = root->AddComponent<engine::AudioSource>();
      arm->armRotateClip = engine::AudioClip::Named("armRotate");
      arm->endClip = engine::AudioClip::Named("armEnd", 0.5f);
      arm->speed = speed;
      if (more) more(w);
    });
  }
  // Reaches a float member by name and returns a reference, so tests can set a starting angle as
  // well as read one. The cast is unchecked: the name must belong to a float. The reference points
  // into the current arm and must not be kept across a Make.
  float& F(std::string_view field) {
    auto* info = test_support::GameRegistry().Of(*arm);
    return *static_cast<float*>(engine::reflect::ResolvePath(*info, arm.get(), field).address);
  }
  // The same for bool members; "end" and "pause" are the flags of the two motor-sound rules.
  bool& Flag(std::string_view field) {
    auto* info = test_support::GameRegistry().Of(*arm);
    return *static_cast<bool*>(engine::reflect::ResolvePath(*info, arm.get(), field).address);
  }
  // The angle comes back signed, so a stick at its stop reads -60 and not 300.
  static float Pitch(const Ref<engine::Transform>& t) { return t->localEulerAngles().x; }
  engine::AudioSource& audio() { return *arm->audioSource; }
  std::string Clip() { return audio().clip ? audio().clip->name : "none"; }

  Ref<ExcivtorControllar> arm;
};

TEST_F(ExcavatorTest, EachMemberStopsAtItsLimitsAndStaysThereWhileHeld) {
  Make(10);
  arm->downBtnTrue();
  // The x input drives the stick and the y input the bucket; the boom and the body use baseInput
  // instead.
  arm->hingeInput = {1, 1, 0};
  Seconds(12);
  // Exact comparison is intended: after seconds against the stop the angle must equal the limit,
  // with no overshoot left over from the last step.
  EXPECT_EQ(F("firstArmRotation"), 30.0f);
  EXPECT_EQ(F("firstArmShaftHolderRotation"), 32.5f);
  EXPECT_FLOAT_EQ(Pitch(arm->firstArm), 30.0f);
  EXPECT_FLOAT_EQ(Pitch(arm->firstArmShaftHolder), 32.5f);
  EXPECT_EQ(arm->secondArmRotation, -60.0f);
  EXPECT_EQ(F("armShaftRotation"), 52.0f);
  EXPECT_EQ(F("armShaftHolderRotation"), -9.5f);
  EXPECT_FLOAT_EQ(Pitch(arm->secondArm), -60.0f);
  EXPECT_EQ(arm->bucketRotation, -95.0f);
  EXPECT_EQ(F("bucketShafitRotation"), 100.0f);
  EXPECT_EQ(F("bucketHolderRotation"), 3.0f);
  EXPECT_FLOAT_EQ(Pitch(arm->bucket), -95.0f);

  // Back the other way: the boom rises to -20, the stick and bucket return to 0.
  arm->downBtnFalse();
  arm->upBtnTrue();
  arm->hingeInput = {-1, -1, 0};
  // At speed 10 the boom rises 50 degrees a second, so its way from 30 to -20 takes about one
  // second and the rest of the time presses against the stop.
  Seconds(12);
  EXPECT_EQ(F("firstArmRotation"), -20.0f);
  EXPECT_EQ(F("firstArmShaftHolderRotation"), -19.0f);
  EXPECT_EQ(arm->secondArmRotation, 0.0f);
  EXPECT_EQ(F("armShaftRotation"), 0.0f);
  EXPECT_EQ(F("armShaftHolderRotation"), 0.0f);
  EXPECT_EQ(arm->bucketRotation, 0.0f);
  // 7 is the rod's resting angle, the value it also keeps when nothing has moved.
  EXPECT_EQ(F("bucketShafitRotation"), 7.0f);
  // The linkage only returns while the bucket is below -47.5, so it stops short of 0.
  EXPECT_GT(F("bucketHolderRotation"), 0.0f);
  EXPECT_LT(F("bucketHolderRotation"), 3.0f);
}

TEST_F(ExcavatorTest, BoomRateDependsOnlyOnTheSignPastTheThreshold) {
  // The up button writes 5; an input of 0.1 moves the boom exactly as fast, 0.09 not at all.
  const float inputs[] = {5.0f, 0.1f, 0.09f};
  float after[3];
  int logged[3];
  for (int i = 0; i < 3; ++i) {
    Make(3);
    // 10 lies well inside the range of -20 to 30, so no limit can disturb the measured rate.
    F("firstArmRotation") = 10.0f;
    arm->baseInput.y = inputs[i];
    lines.clear();
    Steps(2);
    after[i] = F("firstArmRotation");
    logged[i] = Count("Boom up");
  }
  // Each step takes off 0.02 * 15 = 0.3, so 10 becomes 9.4 after two. The steps are added one at a
  // time because a single multiplication could round differently.
  EXPECT_EQ(after[0], 10.0f + kDt * (3.0f * -5.0f) + kDt * (3.0f * -5.0f));
  EXPECT_EQ(after[1], after[0]);
  EXPECT_EQ(after[2], 10.0f);
  // The boom's line is written in every step that moves it, and only then.
  EXPECT_EQ(logged[0], 2);
  EXPECT_EQ(logged[1], 2);
  EXPECT_EQ(logged[2], 0);
  arm->baseInput.y = -1.0f;
  lines.clear();
  Steps(1);
  EXPECT_EQ(Count("Boom down"), 1);
  EXPECT_EQ(Count("Boom up"), 0);
}

TEST_F(ExcavatorTest, TheBodySwingsAtTwentyDegreesASecondWhateverTheSpeed) {
  // Speed 0 freezes the members but not the swing, and speed 7 does not hasten it, so both must
  // reach 20 degrees after one second.
  for (int speed : {0, 7}) {
    Make(speed);
    arm->rightBtnTrue();
    arm->downBtnTrue();
    arm->hingeInput = {1, 1, 0};
    Seconds(1);
    EXPECT_NEAR(arm->mainBody->localEulerAngles().y, 20.0f, 1e-3f) << "speed " << speed;
    if (speed == 0) {
      // Only the body moves: every member keeps its angle.
      EXPECT_EQ(F("firstArmRotation"), -20.0f);
      EXPECT_EQ(arm->secondArmRotation, 0.0f);
      EXPECT_EQ(arm->bucketRotation, 0.0f);
      EXPECT_EQ(F("bucketShafitRotation"), 7.0f);
    }
  }
  Make(1);
  arm->leftBtnTrue();
  Seconds(2);
  EXPECT_NEAR(arm->mainBody->localEulerAngles().y, -40.0f, 1e-3f);
}

TEST_F(ExcavatorTest, StickHolderRulesAroundThirteenAndThirtySeven) {
  // Pulling the stick in (hingeInput.x <= -0.7) moves the rod down by dt * speed * 5.2; the
  // holder then follows the rod angle just computed.
  const float rodStep = kDt * (1.0f * -5.2f);
  // A starting angle that lands exactly on 13 after one step.
  float start = 13.0f - rodStep;
  while (start + rodStep > 13.0f) start = std::nextafter(start, 0.0f);
  while (start + rodStep < 13.0f) start = std::nextafter(start, 100.0f);
  // A step is about -0.104, so the start is near 13.104. Rounding can make the sum miss 13, so the
  // loops move the start by one representable float at a time until it hits; without an exact hit
  // the boundary case would test a neighbour of 13.
  ASSERT_EQ(start + rodStep, 13.0f);

  // The rod angle after the step decides. From 20 the rod reaches 19.896 and the holder goes from
  // -5 to -4.98; from 10 it reaches 9.896 and the holder moves twice as far, to -4.96; from 45 it
  // is still above 37 and the holder stays.
  struct Case {
    float rodBefore;
    float holderAfter;  // from -5
  } cases[] = {
      {start, -5.0f},                        // exactly 13: held
      {20.0f, -5.0f + kDt * 1.0f},           // between 13 and 37: speed
      {10.0f, -5.0f + kDt * (2.0f * 1.0f)},  // below 13: twice the speed
      {45.0f, -5.0f},                        // 37 and above: held
  };
  for (auto& c : cases) {
    Make(1);
    F("armShaftRotation") = c.rodBefore;
    F("armShaftHolderRotation") = -5.0f;
    arm->hingeInput.x = -1.0f;
    Steps(1);
    EXPECT_EQ(F("armShaftHolderRotation"), c.holderAfter) << "rod from " << c.rodBefore;
  }

  // Pushing out: the holder's rate is picked by its own angle before the step.
  for (float holder : {-7.0f, -8.0f}) {
    Make(1);
    F("armShaftHolderRotation") = holder;
    arm->hingeInput.x = 1.0f;
    Steps(1);
    // From -7 the factor is 1.5 and the holder goes to -7.03; from -8 it is 0.95 and the holder
    // goes to -8.019.
    float k = holder > -7.5f ? 1.5f : 0.95f;
    EXPECT_EQ(F("armShaftHolderRotation"), holder - kDt * (k * 1.0f));
  }
}

TEST_F(ExcavatorTest, BucketRodRateSwitchesAtMinusFortySevenAndAHalf) {
  const float bucketStep = kDt * (1.0f * -19.0f);
  // A step is -0.38, so the start is near -47.12; the loops nudge it until the sum is exactly
  // -47.5, as in the stick test.
  float start = -47.5f - bucketStep;
  while (start + bucketStep > -47.5f) start = std::nextafter(start, -100.0f);
  while (start + bucketStep < -47.5f) start = std::nextafter(start, 0.0f);
  ASSERT_EQ(start + bucketStep, -47.5f);

  // Both rules look at the bucket angle after the step, but treat the boundary differently: at
  // exactly -47.5 the rod already has the faster rate while the holder still rests. From -60 the
  // bucket is past the boundary and both apply.
  struct Case {
    float bucketBefore;
    float rate;
    bool holderMoves;
  } cases[] = {{start, 20.925f, false}, {-30.0f, 16.275f, false}, {-60.0f, 20.925f, true}};
  for (auto& c : cases) {
    Make(1);
    arm->bucketRotation = c.bucketBefore;
    F("bucketShafitRotation") = 50.0f;
    F("bucketHolderRotation") = 1.0f;
    arm->hingeInput.y = 1.0f;
    Steps(1);
    EXPECT_EQ(F("bucketShafitRotation"), 50.0f + kDt * (c.rate * 1.0f)) << c.bucketBefore;
    EXPECT_EQ(F("bucketHolderRotation"), c.holderMoves ? 1.0f + kDt * (1.0f * 1.2f) : 1.0f) << c.bucketBefore;
  }
  // Opening: the rod angle decreases by the same rate.
  Make(1);
  // The bucket opens to -59.62, still below -47.5, so the faster rate holds: the rod falls by
  // 0.4185 and the holder by 0.024.
  arm->bucketRotation = -60.0f;
  F("bucketShafitRotation") = 50.0f;
  F("bucketHolderRotation") = 1.0f;
  arm->hingeInput.y = -1.0f;
  Steps(1);
  EXPECT_EQ(F("bucketShafitRotation"), 50.0f - kDt * (20.925f * 1.0f));
  EXPECT_EQ(F("bucketHolderRotation"), 1.0f + kDt * (1.0f * -1.2f));
}

TEST_F(ExcavatorTest, ExactlyPointSevenMovesWithoutTheMotorSound) {
  Make(2);
  arm->hingeInput.x = 0.7f;  // 0.699999988 in double precision
  arm->baseInput.x = 0.7f;
  Steps(3);
  // Both members move, yet neither sound rule starts the motor or sets its flag: 0.7f is enough
  // for movement but not for sound.
  EXPECT_LT(arm->secondArmRotation, 0.0f);
  EXPECT_GT(arm->mainBody->localEulerAngles().y, 0.0f);
  EXPECT_EQ(Clip(), "none");
  EXPECT_EQ(audio().playCount(), 0);
  EXPECT_FALSE(Flag("end"));
  EXPECT_FALSE(Flag("pause"));
}

TEST_F(ExcavatorTest, ReleasingTheBodyAndBoomButtonsPlaysTheStopSoundOnce) {
  Make(2);
  arm->rightBtnTrue();
  Steps(5);
  EXPECT_EQ(Clip(), "armRotate");
  EXPECT_TRUE(audio().loop);
  EXPECT_TRUE(audio().isPlaying());
  // The flag remembers that this rule started the motor. Releasing the button clears it along with
  // the stop sound, so the five idle steps further down do not play that sound again.
  EXPECT_TRUE(Flag("end"));
  EXPECT_EQ(audio().playCount(), 1) << "started once, not every step";

  arm->rightBtnFalse();
  Steps(1);
  EXPECT_EQ(Clip(), "armEnd");
  EXPECT_FALSE(audio().loop);
  EXPECT_FALSE(Flag("end"));
  EXPECT_EQ(audio().playCount(), 2);
  Steps(5);
  EXPECT_EQ(audio().playCount(), 2) << "a second release does nothing";
}

TEST_F(ExcavatorTest, TheBoomAloneBelowPointSevenIsSilent) {
  Make(2);
  // -0.5 is past the boom's movement threshold of 0.1 but short of the 0.7 that the sound needs.
  arm->baseInput.y = -0.5f;
  Steps(3);
  EXPECT_GT(F("firstArmRotation"), -20.0f);
  EXPECT_EQ(audio().playCount(), 0);
}

TEST_F(ExcavatorTest, MovingTheBucketAloneRestartsTheMotorAndStopsItInTheSameStep) {
  Make(2);
  arm->hingeInput = {0, 1, 0};
  Steps(1);
  EXPECT_EQ(Clip(), "armEnd");
  // One step plays two sounds: the motor starts and, with the stick at rest, is stopped again at
  // once. The next step repeats this, so the count reaches 4.
  EXPECT_EQ(audio().playCount(), 2);
  EXPECT_FALSE(Flag("pause"));
  Steps(1);
  EXPECT_EQ(audio().playCount(), 4);
  EXPECT_LT(arm->bucketRotation, 0.0f);
}

TEST_F(ExcavatorTest, AFlagStaysClearWhenTheOtherRuleStartedTheMotor) {
  Make(2);
  arm->rightBtnTrue();
  arm->hingeInput = {1, 0, 0};
  Steps(2);
  EXPECT_TRUE(Flag("end"));
  // The swing's rule comes first and starts the motor, so the stick's rule finds it running and
  // leaves its own flag clear. With that flag clear, releasing the stick stops nothing.
  EXPECT_FALSE(Flag("pause")) << "the motor was already running";
  // Releasing the stick fires no stop of its own; releasing the body does, for both.
  arm->hingeInput = {0, 0, 0};
  Steps(1);
  EXPECT_EQ(Clip(), "armRotate");
  arm->rightBtnFalse();
  Steps(1);
  EXPECT_EQ(Clip(), "armEnd");
}

TEST_F(ExcavatorTest, AnUnsetMemberEndsTheRestOfThatStepOnly) {
  Make(2);
  // The swing now meets a null reference. The error is logged once a step and cuts off whatever
  // follows in that step, but the next step begins afresh.
  arm->mainBody.reset();
  arm->rightBtnTrue();
  arm->hingeInput = {1, 0, 0};
  Steps(3);
  EXPECT_EQ(arm->secondArmRotation, 0.0f) << "the stick comes after the failing swing";
  EXPECT_EQ(errors.size(), 3u);
  arm->rightBtnFalse();
  Steps(1);
  // With the button released the swing no longer touches the missing body, so the step gets as far
  // as the stick, whose input is still held.
  EXPECT_LT(arm->secondArmRotation, 0.0f);
}

TEST_F(ExcavatorTest, StickAndBucketButtonsHoldBeyondPointSevenAndReleaseToZero) {
  Make(2);
  arm->stickOutBtnTrue();
  arm->bucketCurlBtnTrue();
  EXPECT_GT(arm->hingeInput.x, 0.7f);
  EXPECT_GT(arm->hingeInput.y, 0.7f);
  // One release method serves both directions of the stick, and one both directions of the bucket;
  // each sets its axis back to 0.
  arm->stickBtnFalse();
  arm->bucketBtnFalse();
  EXPECT_EQ(arm->hingeInput, glm::vec3(0.0f));
  arm->stickInBtnTrue();
  arm->bucketOpenBtnTrue();
  EXPECT_LT(arm->hingeInput.x, -0.7f);
  EXPECT_LT(arm->hingeInput.y, -0.7f);
}

TEST_F(ExcavatorTest, FinalLoadRunsEightTimesFromItsDefaults) {
  Ref<engine::Transform> hexagon, patch;
  Make(2, [&](engine::World& w) {
    hexagon = Ref<engine::Transform>(&Object(w, "hexagon")->transform());
    // The y scale matches the 38 from which the animation counts down, and x and z differ from it
    // to show that they are left alone.
    hexagon->SetLocalScale({3, 38, 5});
    patch = Ref<engine::Transform>(&Object(w, "patch")->transform());
    patch->SetLocalPosition({1, 2, -2.5f});
  });
  arm->dumperPatch = patch;
  *static_cast<Ref<engine::Transform>*>(
      engine::reflect::ResolvePath(*test_support::GameRegistry().Of(*arm), arm.get(), "_hexagon").address) = hexagon;
  arm->audioSource->Play();
  // The method is called by name through reflection, with an empty argument list.
  engine::reflect::InvokeMethod(*test_support::GameRegistry().Of(*arm), arm.get(), "FinalLoad", {});
  EXPECT_EQ(hexagon->localScale().y, 36.0f) << "the first pass runs at once";
  Seconds(0.5);
  // Eight passes of 2 take the scale from 38 to 22, and eight of 0.25 move the patch from -2.5 to
  // -0.5.
  EXPECT_EQ(F("hexagoneScale"), 22.0f);
  EXPECT_EQ(F("patchPos"), -0.5f);
  EXPECT_EQ(hexagon->localScale(), glm::vec3(3, 22, 5));
  EXPECT_EQ(patch->localPosition(), glm::vec3(1, 2, -0.5f));
  // 0.5 + 2.3 = 2.8 s is just short of the loop plus the wait, about 2.9 s; the 0.2 s that follow
  // go past it.
  Seconds(2.3);
  EXPECT_TRUE(audio().isPlaying()) << "2.5 s wait after the loop (about 0.4 s)";
  Seconds(0.2);
  EXPECT_FALSE(audio().isPlaying());
}

TEST_F(ExcavatorTest, ContactsWithOtherObjectsNeedNoLevelManager) {
  Make(2, [&](engine::World& w) {
    // The rock is placed where the bucket already is, so they touch at once, and this fixture sets
    // no level manager that a contact could fall back on.
    auto rock = Object(w, "rock", {0, 2, 4});
    rock->AddComponent<engine::BoxCollider>()->isTrigger = true;
  });
  Steps(3);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The level manager's objects the loading points and the hand-over switch.
class HandOverTest : public ExcavatorTest {
 protected:
  void MakeLevel() {
    Make(2, [&](engine::World& w) {
      gm = StandInLevelManager(w);
      // The animators, the button and several objects start switched off, so a later check that
      // finds them on proves that the arm did it.
      gm->scene_lvl_4[7]->AddComponent<engine::Animator>()->SetEnabled(false);
      gm->scene_lvl_4[8]->AddComponent<engine::Animator>()->SetEnabled(false);
      gm->scene_lvl_4[8]->AddComponent<engine::Button>()->interactable = false;
      for (int i : {1, 2, 3, 6}) gm->scene_lvl_4[i]->SetActive(false);
      gm->blk_pnl = Object(w, "blk_pnl");
      gm->blk_pnl->SetActive(false);
      gm->Start_engine = Object(w, "Start_engine");
      gm->Start_engine->SetActive(false);
      gm->cranecontrol = Object(w, "cranecontrol");
      gm->playerbtns = Object(w, "playerbtns");
      gm->playerbtns->SetActive(false);
      gm->Dumper = Object(w, "Dumper");
      gm->Dumper->SetActive(false);
      gm->rcccam = Object(w, "rcccam");
      gm->rcccam->AddComponent<engine::vehicle::FollowCamera>();
      gm->rcccam->SetActive(false);
      // Two loading points where the bucket will swing to.
      for (auto [name, x] : {std::pair{"pick", -4.0f}, std::pair{"pick2", 4.0f}}) {
        // The points lie at x -4 and 4, at the bucket's height of 2 and on its circle, where it
        // arrives after a swing of 90 degrees to either side.
        auto zone = Object(w, name, {x, 2, 0});
        zone->AddComponent<engine::BoxCollider>()->isTrigger = true;
      }
    });
    game::Gamemanager::instance = gm;
  }
  void TearDown() override {
    // The instance is static and outlives the test, so it is cleared before the base class tears
    // down the world it belongs to.
    game::Gamemanager::instance.reset();
    ExcavatorTest::TearDown();
  }
  bool On(int i) { return gm->scene_lvl_4[static_cast<std::size_t>(i)]->activeSelf(); }
  Ref<game::Gamemanager> gm;
};

TEST_F(HandOverTest, EachLoadingPointActsOnceWhenTheBucketSwingsIntoIt) {
  MakeLevel();
  // The bucket sits 4 m in front of the body; a quarter turn either way brings it to a point.
  arm->leftBtnTrue();
  // At 20 degrees a second this is 92 degrees to the left, just past the first point.
  Seconds(4.6);
  arm->lefttBtnFalse();
  Steps(2);
  EXPECT_TRUE(On(2));
  EXPECT_TRUE(On(3));
  EXPECT_FALSE(On(9));
  EXPECT_FALSE(GameObject::Find("pick"));
  arm->rightBtnTrue();
  // 182 degrees back to the right, from -92 to 90, which ends on the second point.
  Seconds(9.1);
  arm->rightBtnFalse();
  Steps(2);
  EXPECT_TRUE(gm->scene_lvl_4[8]->GetComponent<engine::Animator>()->enabled());
  EXPECT_TRUE(gm->scene_lvl_4[8]->GetComponent<engine::Button>()->interactable);
  EXPECT_FALSE(GameObject::Find("pick2"));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HandOverTest, OpeningTheBucketHandsOverToTheDumpTruckOnItsTimetable) {
  MakeLevel();
  // What is checked directly after this call happens without a step; the remaining changes follow
  // a timetable counted from here.
  arm->openbusket();
  EXPECT_TRUE(On(1));
  EXPECT_TRUE(On(4));
  EXPECT_TRUE(On(6));
  EXPECT_FALSE(gm->cranecontrol->activeSelf());
  EXPECT_TRUE(gm->scene_lvl_4[7]->GetComponent<engine::Animator>()->enabled());
  auto camera = gm->rcccam->GetComponent<engine::vehicle::FollowCamera>();

  // Sampled one step before the 4 s mark and then one step after it. The later waits of 0.5 s keep
  // that offset, so they read the state at 4.52, 5.02 and 5.52 s.
  Seconds(3.98);
  EXPECT_FALSE(gm->blk_pnl->activeSelf());
  Seconds(0.04);  // 4 s
  EXPECT_TRUE(gm->blk_pnl->activeSelf());
  EXPECT_TRUE(On(7));
  Seconds(0.5);  // 4.5 s
  EXPECT_FALSE(On(7));
  EXPECT_TRUE(gm->Dumper->activeSelf());
  EXPECT_TRUE(gm->playerbtns->activeSelf());  // the truck's driving controls come back with it
  EXPECT_TRUE(gm->rcccam->activeSelf());
  EXPECT_EQ(camera->distance, 12.3f);
  EXPECT_EQ(camera->height, 4.0f);
  EXPECT_FALSE(gm->Start_engine->activeSelf());
  Seconds(0.5);  // 5 s
  // The black panel is up from 4 s to 5 s, which covers the switch to the truck and its camera at
  // 4.5 s.
  EXPECT_FALSE(gm->blk_pnl->activeSelf());
  EXPECT_TRUE(gm->Start_engine->activeSelf());
  EXPECT_TRUE(On(0));
  Seconds(0.5);  // 5.5 s
  // Object 0 is on for half a second only, from 5 s to 5.5 s.
  EXPECT_FALSE(On(0));
  EXPECT_FALSE(On(4));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace vehicletest
