// The parts that make the machines move as machines: wheels that roll by the distance driven
// and steer with the front axle, struts (hydraulic cylinders, cables) that span their pins, and
// poses that follow an animator (a tipping bed, lifting arms).
#include <cmath>

#include "platform/engine/rigging.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

using engine::vehicle::VehicleWheel;

class WheelTest : public WorldTest {
 protected:
  void Make() {
    Build([&](engine::World& w) {
      Ground(w);
      truck = Truck(w, "truck", {0, 0, 0});
      const glm::vec3 places[4] = {
          {-0.85f, 0.4f, 1.3f}, {0.85f, 0.4f, 1.3f}, {-0.85f, 0.4f, -1.3f}, {0.85f, 0.4f, -1.3f}};
      for (int i = 0; i < 4; ++i) {
        auto hub = Object(w, "wheel" + std::to_string(i), {}, Ref<GameObject>(&truck->gameObject()));
        hub->transform().SetLocalPosition(places[i]);
        wheels[i] = hub->AddComponent<VehicleWheel>();
        wheels[i]->index = i;
      }
    });
    Seconds(1);
  }
  void Hold(float throttle, float brake, float steer, double s) {
    truck->externalInput = true;
    truck->throttleInput = throttle;
    truck->brakeInput = brake;
    truck->steerInput = steer;
    Seconds(s);
  }
  Ref<engine::vehicle::VehicleController> truck;
  Ref<VehicleWheel> wheels[4];
};

TEST_F(WheelTest, WheelsTurnByTheDistanceDrivenAndTheFrontOnesSteer) {
  Make();
  EXPECT_EQ(wheels[0]->vehicle.get(), truck.get()) << "found above the hub";
  float startZ = truck->transform().position().z;
  float startSpin = wheels[0]->spin();
  Hold(1, 0, 0, 2);
  float driven = truck->transform().position().z - startZ;
  ASSERT_GT(driven, 4.0f);
  for (auto& wheel : wheels) {
    float rolled = glm::radians(wheel->spin() - startSpin) * truck->wheels.wheelRadius;
    EXPECT_NEAR(rolled, driven, 0.03f * driven) << wheel->name();
    EXPECT_NEAR(wheel->transform().localEulerAngles().x, std::remainder(wheel->spin(), 360.0f), 1e-3f);
    EXPECT_EQ(wheel->transform().localEulerAngles().y, 0.0f);
  }

  // Half right: the front hubs turn by half the steering lock, the rear ones keep straight.
  Hold(0, 0, 0.5f, 0.1);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(wheels[i]->transform().localEulerAngles().y, i < 2 ? 0.5f * truck->maxSteerAngle : 0.0f, 1e-3f) << i;
  Hold(0, 0, -1, 0.1);
  EXPECT_NEAR(wheels[1]->transform().localEulerAngles().y, -truck->maxSteerAngle, 1e-3f);

  // Backing up turns them back.
  Hold(0, 1, 0, 3);  // brakes to a stop, then reverses
  Hold(0, 1, 0, 2);
  ASSERT_LT(truck->speedKmh(), -2.0f);
  float before = wheels[2]->spin();
  Hold(0, 1, 0, 0.5);
  EXPECT_LT(wheels[2]->spin(), before - 10.0f);
}

TEST_F(WheelTest, HubsHangOnTheirSuspensionAndStayStillAtRest) {
  Make();
  for (auto& wheel : wheels) {
    float y = wheel->transform().localPosition().y;
    EXPECT_LT(y, truck->wheels.wheelHeight) << wheel->name();
    EXPECT_GT(y, truck->wheels.wheelHeight - truck->wheels.suspensionRestLength - 0.01f) << wheel->name();
  }
  Seconds(1);
  float spin = wheels[0]->spin();
  Seconds(1);
  EXPECT_NEAR(wheels[0]->spin(), spin, 0.5f) << "a standing vehicle's wheels stay";
}

class RiggingTest : public WorldTest {};

TEST_F(RiggingTest, AStrutSpansItsPinsAtEveryPoseOfTheJoint) {
  Ref<engine::Strut> strut;
  Ref<GameObject> arm, pin;
  Build([&](engine::World& w) {
    auto body = Object(w, "body");
    auto cylinder = Object(w, "cylinder", {0, 1, 0}, body);
    strut = cylinder->AddComponent<engine::Strut>();
    strut->restLength = 2.0f;
    arm = Object(w, "arm", {0, 1, 1}, body);
    pin = Object(w, "pin", {0, 1, 4}, arm);  // 3 m out along the arm, 4 m from the cylinder
    strut->target = Ref<engine::Transform>(&pin->transform());
  });
  EXPECT_NEAR(strut->length, 4.0f, 1e-4f);
  EXPECT_NEAR(strut->transform().localScale().z, 2.0f, 1e-4f);
  EXPECT_NEAR(strut->transform().localScale().x, 1.0f, 1e-6f) << "only the length stretches";
  // Raising the arm by 90 degrees puts the pin 3 m above the arm's root: the strut points at it.
  arm->transform().SetLocalEulerAngles({-90, 0, 0});
  Steps(1);
  glm::vec3 span = pin->transform().position() - strut->transform().position();
  EXPECT_NEAR(strut->length, glm::length(span), 1e-4f);
  EXPECT_NEAR(strut->transform().localScale().z, glm::length(span) / 2.0f, 1e-4f);
  glm::vec3 along = strut->transform().forward();
  EXPECT_GT(glm::dot(along, glm::normalize(span)), 0.9999f);
  EXPECT_NEAR(strut->transform().right().x, 1.0f, 1e-4f) << "no roll about its own axis";
  // The far end of the drawn cylinder (z = restLength in its own frame) is on the pin.
  glm::vec3 end = glm::vec3(strut->transform().localToWorld() * glm::vec4(0, 0, 2, 1));
  EXPECT_LT(glm::distance(end, pin->transform().position()), 1e-3f);
}

TEST_F(RiggingTest, APoseFollowsItsAnimatorsParameterOrItsPlayTime) {
  Ref<engine::Animator> animator;
  Ref<engine::AnimatorPose> bed, hook;
  Build([&](engine::World& w) {
    auto truck = Object(w, "truck");
    animator = truck->AddComponent<engine::Animator>();
    auto hinge = Object(w, "bed", {0, 1.5f, -2}, truck);
    bed = hinge->AddComponent<engine::AnimatorPose>();
    bed->animator = animator;
    bed->parameter = "SliderValue";
    bed->turn = {-50, 0, 0};
    auto winch = Object(w, "hook", {0, 5, 0});
    auto lift = winch->AddComponent<engine::Animator>();
    lift->SetEnabled(false);
    hook = winch->AddComponent<engine::AnimatorPose>();
    hook->duration = 2.0f;
    hook->shift = {0, 3, 0};
  });
  EXPECT_EQ(bed->transform().localEulerAngles(), glm::vec3(0.0f));
  animator->SetFloat("SliderValue", 0.5f);
  Steps(1);
  EXPECT_NEAR(bed->transform().localEulerAngles().x, -25.0f, 1e-3f);
  EXPECT_EQ(bed->transform().localPosition(), glm::vec3(0, 1.5f, -2)) << "turns about its hinge";
  animator->SetFloat("SliderValue", 3.0f);
  Steps(1);
  EXPECT_NEAR(bed->transform().localEulerAngles().x, -50.0f, 1e-3f) << "held at 1";

  Seconds(1);
  EXPECT_EQ(hook->transform().localPosition().y, 5.0f) << "a disabled animator does not play";
  hook->GetComponent<engine::Animator>()->SetEnabled(true);
  Seconds(1);
  EXPECT_NEAR(hook->transform().localPosition().y, 6.5f, 0.05f);
  Seconds(2);
  EXPECT_NEAR(hook->transform().localPosition().y, 8.0f, 1e-4f);
}

}  // namespace
}  // namespace vehicletest
