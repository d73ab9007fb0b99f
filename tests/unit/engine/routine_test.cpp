// Timed routines: waits in scaled, real and frame time, stopping, and the end of their object.
#include <gtest/gtest.h>

#include "probe.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

// Counts live instances, to prove a stopped routine's frame and locals are destroyed.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  Counted(const Counted&) { ++alive; }
  ~Counted() { --alive; }
};

class Scripted : public Component {
 public:
  std::vector<std::string> steps;
  std::vector<double> at;  // unscaled time of each step

  void Mark(std::string step) {
    steps.push_back(std::move(step));
    at.push_back(Time::unscaledTime());
  }
  Routine Timeline() {
    Mark("first");
    co_await WaitForSeconds(1);
    Mark("after 1 s");
    co_await WaitForSeconds(0.5);
    Mark("after 1.5 s");
  }
  Routine Realtime() {
    co_await WaitForSecondsRealtime(2);
    Mark("real 2 s");
  }
  Routine Frames() {
    Mark("frame 0");
    co_await NextFrame();
    Mark("frame 1");
    co_await NextFrame();
    Mark("frame 2");
  }
  Routine Holding(Counted /*counted*/) {
    Counted local;
    co_await WaitForSeconds(100);
    Mark("never");
  }
  Routine Failing() {
    Mark("before");
    co_await WaitForSeconds(1);
    throw NullReferenceError();
  }
};

struct Fixture : ::testing::Test {
  World world;
  Ref<GameObject> object;
  Ref<Scripted> script;
  void SetUp() override {
    world.SetBuildList({{"Test", [this](World& w) {
                           object = w.CreateObject("Scripted");
                           script = object->AddComponent<Scripted>();
                         }}});
    world.Launch();
    world.Tick(kFrame);
  }
  void RunFor(double seconds) {
    long frames = std::lround(seconds / kFrame);
    for (long i = 0; i < frames; ++i) world.Tick(kFrame);
  }
};

}  // namespace

using RoutineTest = Fixture;

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCallAndWaitsResumeOnTheirFrame) {
  script->StartCoroutine("Timeline", script->Timeline());
  ASSERT_EQ(script->steps, std::vector<std::string>{"first"});
  double started = script->at[0];
  RunFor(1.5);
  ASSERT_EQ(script->steps.size(), 3u);
  EXPECT_NEAR(script->at[1] - started, 1.0, 1e-9);
  EXPECT_NEAR(script->at[2] - started, 1.5, 1e-9);
}

TEST_F(RoutineTest, ScaledWaitsStopAtTimeScaleZeroAndRealtimeWaitsDoNot) {
  script->StartCoroutine("Timeline", script->Timeline());
  script->StartCoroutine("Realtime", script->Realtime());
  world.SetTimeScale(0);
  RunFor(3);
  EXPECT_EQ(script->steps, (std::vector<std::string>{"first", "real 2 s"}));
  world.SetTimeScale(1);
  RunFor(1.5);
  EXPECT_EQ(script->steps.back(), "after 1.5 s");
}

TEST_F(RoutineTest, NextFrameWaitsExactlyOneFrame) {
  script->StartCoroutine("Frames", script->Frames());
  long long f0 = world.frameCount();
  world.Tick(kFrame);
  EXPECT_EQ(script->steps.size(), 2u);
  world.Tick(kFrame);
  EXPECT_EQ(script->steps.size(), 3u);
  EXPECT_EQ(world.frameCount(), f0 + 2);
}

TEST_F(RoutineTest, StoppingByNameOrAllDestroysTheFrameAndItsLocals) {
  script->StartCoroutine("Holding", script->Holding(Counted{}));
  script->StartCoroutine("Timeline", script->Timeline());
  EXPECT_EQ(Counted::alive, 2);  // the argument copy and the local
  script->StopCoroutine("Holding");
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(script->RunningRoutines("Timeline"), 1u);
  script->StopAllCoroutines();
  RunFor(2);
  EXPECT_EQ(script->steps, std::vector<std::string>{"first"});
}

TEST_F(RoutineTest, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
  script->StartCoroutine("Holding", script->Holding(Counted{}));
  object->SetActive(false);
  EXPECT_EQ(Counted::alive, 0);
  object->SetActive(true);
  RunFor(2);
  EXPECT_TRUE(script->steps.empty());

  script->StartCoroutine("Holding", script->Holding(Counted{}));
  GameObject::Destroy(object);
  world.Tick(kFrame);
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectWritesAnErrorAndRunsNothing) {
  enginetest::LogCapture log;
  object->SetActive(false);
  script->StartCoroutine("Timeline", script->Timeline());
  EXPECT_TRUE(script->steps.empty());
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("Timeline"), std::string::npos);
}

TEST_F(RoutineTest, AnErrorEndsOnlyThatRoutineAndIsLoggedWithItsName) {
  enginetest::LogCapture log;
  script->StartCoroutine("Failing", script->Failing());
  script->StartCoroutine("Timeline", script->Timeline());
  RunFor(2);
  EXPECT_EQ(script->steps, (std::vector<std::string>{"before", "first", "after 1 s", "after 1.5 s"}));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0],
            "NullReferenceException: Object reference not set to an instance of an object "
            "(" +
                std::string(script->typeName()) + ".Failing on 'Scripted')");
  EXPECT_EQ(script->RunningRoutines(), 0u);
}

// A wait ends on its frame whatever the frame rate, even after many seconds of frames.
TEST(RoutineTiming, WaitsEndOnTheirFrameAtEveryFrameRate) {
  struct Waiter : Component {
    double woke = -1;
    Routine Wait() {
      co_await WaitForSeconds(5);
      co_await WaitForSeconds(44);
      woke = Time::time();
    }
  };
  for (int fps : {30, 50, 60, 100, 144}) {
    World world;
    Ref<Waiter> waiter;
    world.SetBuildList({{"T", [&](World& w) { waiter = w.CreateObject("W")->AddComponent<Waiter>(); }}});
    world.Launch();
    world.Tick(1.0 / fps);
    waiter->StartCoroutine("Wait", waiter->Wait());
    for (int frame = 1; frame <= 49 * fps; ++frame) world.Tick(1.0 / fps);
    EXPECT_NEAR(waiter->woke, 49.0, 1e-6) << fps << " fps";
  }
}
