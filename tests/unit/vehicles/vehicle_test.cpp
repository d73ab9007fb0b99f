// The vehicle package: driving, steering, braking and drag, the player's three ways of
// driving, the engine sound, the follow camera and the autopilot.
#include <cmath>

#include "platform/engine/input.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/mobile_input.h"
#include "platform/vehicle/vehicle_settings.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

using engine::vehicle::VehicleController;

// Drives a simulated truck on flat ground and checks its motion, its input sources, its engine
// sound, the camera behind it and the autopilot. A test first calls Make, which builds the scene
// and sets `truck`, and then feeds the truck through Hold, the input devices or DriveTo while
// physics steps run. Position and speed are read back afterwards. The truck starts at the origin
// facing +z, so z measures progress and positive x is to the right.
class VehicleTest : public WorldTest {
 protected:
  // One test switches the control style to TouchButtons, so the style is set again before each
  // test.
  void SetUp() override {
    WorldTest::SetUp();
    engine::vehicle::VehicleSettings::SetMobileController(engine::vehicle::MobileControlStyle::SteeringWheel);
  }
  void Make(std::function<void(engine::World&)> more = {}) {
    Build([&](engine::World& w) {
      Ground(w);
      truck = Truck(w, "truck", {0, 0, 0});
      if (more) more(w);
    });
    // One second is 1 / 0.02 = 50 physics steps.
    Seconds(1);  // settles on its springs
  }
  // Inputs as an autopilot would write them, held for `s` seconds.
  void Hold(float throttle, float brake, float steer, double s) {
    // Nothing here resets these fields afterwards, so the last inputs stay in force during later
    // steps until something else writes them.
    truck->externalInput = true;
    truck->throttleInput = throttle;
    truck->brakeInput = brake;
    truck->steerInput = steer;
    Seconds(s);
  }
  glm::vec3 At() const { return truck->transform().position(); }
  Ref<VehicleController> truck;
};

TEST_F(VehicleTest, StandsOnItsWheelsAndDrivesForward) {
  Make();
  EXPECT_EQ(truck->wheelsOnGround(), 4);
  EXPECT_NEAR(At().y, 0.0f, 0.15f);
  EXPECT_NEAR(truck->speedKmh(), 0.0f, 0.5f);
  Hold(1, 0, 0, 3);
  EXPECT_GT(truck->speedKmh(), 20.0f);
  EXPECT_GT(At().z, 8.0f);
  EXPECT_NEAR(At().x, 0.0f, 0.2f) << "straight ahead";
  // An up.y of 0.99 allows a lean of about 8 degrees.
  EXPECT_GT(truck->transform().up().y, 0.99f) << "upright";
}

TEST_F(VehicleTest, SteersRightForAPositiveInput) {
  Make();
  Hold(1, 0, 1, 1);
  EXPECT_GT(At().x, 2.0f);
  EXPECT_GT(truck->transform().eulerAngles().y, 30.0f);
}

TEST_F(VehicleTest, SteersLeftForANegativeInput) {
  Make();
  Hold(1, 0, -1, 1);
  EXPECT_LT(At().x, -2.0f);
  // The lock is not released between the two calls, so the truck has turned for 5 seconds by the
  // check below.
  Hold(1, 0, -1, 4);
  EXPECT_GT(truck->transform().up().y, 0.95f) << "no roll-over at full lock";
}

TEST_F(VehicleTest, TopSpeedIsHeld) {
  Make();
  truck->maxSpeed = 30.0f;
  Hold(1, 0, 0, 8);
  EXPECT_LT(truck->speedKmh(), 33.0f);
  // The lower bound shows that the truck gets close to its limit of 30, not merely that it stays
  // slow.
  EXPECT_GT(truck->speedKmh(), 26.0f);
}

TEST_F(VehicleTest, DragBrakesACoastingVehicle) {
  // The level's brake buttons raise the drag from 0.01 to 1, and the triggers to 2 or 5.
  const float drags[] = {0.01f, 1.0f, 5.0f};
  float travelled[3];
  for (int i = 0; i < 3; ++i) {
    // Make runs again for each drag, so every pass has a new truck at the origin with the light
    // drag of 0.01.
    Make();
    Hold(1, 0, 0, 2.5);
    float start = At().z;
    // The drag changes only after the run-up, so the three trucks begin to coast from the same
    // speed and only the drag tells them apart.
    truck->GetComponent<engine::Rigidbody>()->drag = drags[i];
    Hold(0, 0, 0, 3);
    travelled[i] = At().z - start;
  }
  EXPECT_GT(travelled[0], 25.0f);
  EXPECT_LT(travelled[1], travelled[0] * 0.6f);
  EXPECT_LT(travelled[2], travelled[1] * 0.5f);
}

TEST_F(VehicleTest, StillDrivesUnderDragTwo) {
  Make();
  truck->GetComponent<engine::Rigidbody>()->drag = 2.0f;
  Hold(1, 0, 0, 4);
  EXPECT_GT(truck->speedKmh(), 8.0f);
}

TEST_F(VehicleTest, TheBrakeStopsItAndThenReverses) {
  Make();
  Hold(1, 0, 0, 2);
  ASSERT_GT(truck->speedKmh(), 30.0f);
  double stopped = 0;
  // The brake is held one step at a time to find when the truck stops. The loop ends at 1 km/h
  // because the same input goes on to reverse the truck, and after 5 seconds at the latest, which
  // then fails the check below.
  for (; truck->speedKmh() > 1.0f && stopped < 5; stopped += kStep) Hold(0, 1, 0, kStep);
  EXPECT_LT(stopped, 2.0) << "the brake beats drag and rolling resistance";
  float z = At().z;
  Hold(0, 1, 0, 2);
  // Speed is signed: negative means backwards.
  EXPECT_LT(truck->speedKmh(), -3.0f);
  EXPECT_LT(At().z, z);
}

TEST_F(VehicleTest, TheKeyboardDrivesOnlyWhileTheDrivingControlsAreShown) {
  Ref<engine::vehicle::MobileDriveInput> wheel;
  Make([&](engine::World& w) { wheel = Object(w, "wheel")->AddComponent<engine::vehicle::MobileDriveInput>(); });
  // The keys are never released, so the zero inputs at the end can only come from hiding the
  // controls.
  world->input().Press(engine::Key::UpArrow);
  world->input().Press(engine::Key::D);
  Seconds(1);
  EXPECT_GT(truck->throttleInput, 0.99f);
  EXPECT_GT(truck->steerInput, 0.99f);
  EXPECT_GT(At().z, 3.0f);
  EXPECT_GT(At().x, 1.0f);
  // A stage hides the controls: the keys still held drive nothing.
  wheel->gameObject().SetActive(false);
  Seconds(0.1);
  EXPECT_EQ(truck->throttleInput, 0.0f);
  EXPECT_EQ(truck->steerInput, 0.0f);
}

TEST_F(VehicleTest, OnlyThePanelOfTheChosenMobileStyleDrives) {
  using engine::vehicle::MobileControlStyle;
  using engine::vehicle::MobileDriveInput;
  Ref<MobileDriveInput> wheel, buttons;
  Make([&](engine::World& w) {
    wheel = Object(w, "wheel")->AddComponent<MobileDriveInput>();
    wheel->style = MobileControlStyle::SteeringWheel;
    buttons = Object(w, "buttons")->AddComponent<MobileDriveInput>();
    buttons->style = MobileControlStyle::TouchButtons;
  });
  // These presses are held until GasUp and RightUp near the end, although the panel is not the
  // chosen one yet.
  buttons->GasDown();
  buttons->RightDown();
  Seconds(1);
  EXPECT_EQ(truck->throttleInput, 0.0f) << "the steering wheel is chosen";

  wheel->GasDown();
  wheel->SteerWheel(-0.5f);
  Seconds(0.1);
  EXPECT_EQ(truck->throttleInput, 1.0f);
  EXPECT_EQ(truck->steerInput, -0.5f);

  // No button is pressed again: changing the style is enough to make the earlier presses count and
  // the wheel's -0.5 give way to 1.
  engine::vehicle::VehicleSettings::SetMobileController(MobileControlStyle::TouchButtons);
  Seconds(2);
  EXPECT_EQ(truck->steerInput, 1.0f);
  EXPECT_GT(At().x, 0.5f);
  buttons->GasUp();
  buttons->RightUp();
  Seconds(0.1);
  // The wheel's gas was never released, so a zero here also shows that the unchosen panel stays
  // ignored.
  EXPECT_EQ(truck->throttleInput, 0.0f);
  EXPECT_EQ(truck->steerInput, 0.0f);
}

TEST_F(VehicleTest, TheEngineSoundFollowsTheEngineUpToItsMaximum) {
  Ref<engine::AudioSource> sound;
  Make([&](engine::World& w) { sound = Object(w, "engine")->AddComponent<engine::AudioSource>(); });
  truck->engineSound = sound;
  truck->maxEngineSoundVolume = 0.4f;
  Seconds(0.1);
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_TRUE(sound->loop);
  float idle = sound->volume;
  EXPECT_GT(idle, 0.0f);
  // Idling stays below half of the maximum of 0.4; full throttle reaches it.
  EXPECT_LT(idle, 0.2f);
  Hold(1, 0, 0, 1);
  EXPECT_FLOAT_EQ(sound->volume, 0.4f);
  truck->maxEngineSoundVolume = 0.0f;  // as a scene leaves it until the engine is started
  Seconds(0.1);
  EXPECT_EQ(sound->volume, 0.0f);
}

TEST_F(VehicleTest, TheFollowCameraStaysBehindAtItsDistanceAndHeight) {
  Ref<engine::vehicle::FollowCamera> camera;
  Make([&](engine::World& w) { camera = Object(w, "rcccam")->AddComponent<engine::vehicle::FollowCamera>(); });
  camera->SetDistanceHeight(12.3f, 4.0f);
  Hold(1, 0, 0.5f, 3);
  glm::vec3 eye = camera->transform().position();
  glm::vec3 car = At();
  glm::vec3 back = car - eye;
  EXPECT_NEAR(eye.y - car.y, 4.0f, 1e-3f);
  // The distance is measured along the ground, apart from the height: 12.3 behind and 4 up is
  // about 12.9 in a straight line.
  EXPECT_NEAR(std::sqrt(back.x * back.x + back.z * back.z), 12.3f, 1e-3f);
  glm::vec3 forward = truck->transform().forward();
  // With a distance of 12.3, a projection above 12 leaves the camera at most about 13 degrees off
  // the truck's heading.
  EXPECT_GT(back.x * forward.x + back.z * forward.z, 12.0f) << "behind the vehicle";
  EXPECT_GT(glm::dot(camera->transform().forward(), glm::normalize(back)), 0.999f) << "looking at it";
  EXPECT_EQ(engine::vehicle::FollowCamera::Current().get(), camera.get());
}

// A solid between the camera's place and the vehicle brings the camera in front of it: one
// across the line to the cab, and one that hides only a flank (a rock face the vehicle is set
// beside); one off to the side leaves the camera where it was set.
struct Wall {
  const char* what;
  glm::vec3 center, size;
  bool pulledIn;
};
class FollowCameraWallTest : public VehicleTest, public ::testing::WithParamInterface<Wall> {};

// The walls stand at z = -5, halfway to the camera. The flank wall spans x from 0.4 to 3.0, so it
// misses the middle line at x = 0 but crosses the view of the truck's right side at x = 1. The
// side wall starts at x = 3 and hides nothing.
TEST_P(FollowCameraWallTest, PullsInOnlyWhenTheWallHidesTheVehicle) {
  Ref<engine::vehicle::FollowCamera> camera;
  Make([&](engine::World& w) {
    camera = Object(w, "rcccam")->AddComponent<engine::vehicle::FollowCamera>();
    Object(w, "wall", GetParam().center)->AddComponent<engine::BoxCollider>()->size = GetParam().size;
  });
  camera->SetDistanceHeight(10.0f, 2.0f);
  Seconds(0.1);
  glm::vec3 back = At() - camera->transform().position();
  float distance = std::sqrt(back.x * back.x + back.z * back.z);
  if (GetParam().pulledIn)
    EXPECT_LT(distance, 5.0f) << GetParam().what;
  else
    EXPECT_NEAR(distance, 10.0f, 1e-3f) << GetParam().what;
  // Pulling in moves only the camera's position; the tolerance of zero demands that the setting is
  // exactly unchanged.
  EXPECT_NEAR(camera->distance, 10.0f, 0.0f) << "the set distance is kept";
}

// The truck is 2 m wide at the origin facing +z; the camera stands 10 m behind it, 2 m up.
INSTANTIATE_TEST_SUITE_P(Walls, FollowCameraWallTest,
                         ::testing::Values(Wall{"across the middle", {0, 2, -5}, {10, 4, 0.5f}, true},
                                           Wall{"beside the right flank", {1.7f, 2, -5}, {2.6f, 4, 0.5f}, true},
                                           Wall{"off to the side", {4.0f, 2, -5}, {2.0f, 4, 0.5f}, false}));

// The autopilot reaches targets ahead, to the side and behind, also on a heavy drag.
struct Course {
  glm::vec3 target;
  float drag;
  // Simulated seconds allowed for the drive, not wall-clock time.
  double limit;
};
class AutopilotTest : public VehicleTest, public ::testing::WithParamInterface<Course> {};

TEST_P(AutopilotTest, ReachesTheTargetAndStops) {
  Ref<GameObject> goal;
  Make([&](engine::World& w) { goal = Object(w, "goal", GetParam().target); });
  truck->GetComponent<engine::Rigidbody>()->drag = GetParam().drag;
  truck->DriveTo(goal, 2.0f);
  double t = 0;
  // Stepping singly stops the loop on the very frame of arrival, so the offset below is measured
  // there and not after the truck has rolled on.
  while (!truck->autopilotArrived() && t < GetParam().limit) {
    Steps(1);
    t += kStep;
  }
  ASSERT_TRUE(truck->autopilotArrived()) << "at " << At().x << " " << At().z;
  glm::vec3 off = At() - GetParam().target;
  // The bound is the same radius of 2 that was given to DriveTo, measured along the ground.
  EXPECT_LT(std::sqrt(off.x * off.x + off.z * off.z), 2.0f);
  // Arriving comes before stopping: the autopilot gets time to halt the truck and let go of its
  // inputs.
  Seconds(4);
  EXPECT_FALSE(truck->autopilotActive()) << "handed back once stopped";
  EXPECT_FALSE(truck->externalInput);
  EXPECT_LT(std::fabs(truck->speedKmh()), 2.0f);
}

// The target at z = -12 lies behind the truck, which has to turn round for it, and the last course
// runs at drag 2; these two have the longest limits.
INSTANTIATE_TEST_SUITE_P(Courses, AutopilotTest,
                         ::testing::Values(Course{{0, 0, 40}, 0.01f, 15}, Course{{30, 0, 25}, 0.01f, 15},
                                           Course{{-25, 0, 5}, 0.01f, 20}, Course{{2, 0, -12}, 0.01f, 25},
                                           Course{{10, 0, 40}, 2.0f, 30}));

TEST_F(VehicleTest, TheAutopilotCountsAConsumedTargetAsReached) {
  Ref<GameObject> goal;
  // At 100 m the goal is out of reach in the second driven below, so arrival can only follow from
  // destroying it.
  Make([&](engine::World& w) { goal = Object(w, "goal", {0, 0, 100}); });
  truck->DriveTo(goal);
  Seconds(1);
  EXPECT_FALSE(truck->autopilotArrived());
  GameObject::Destroy(goal);
  Steps(2);
  EXPECT_TRUE(truck->autopilotArrived());
}

}  // namespace
}  // namespace vehicletest
