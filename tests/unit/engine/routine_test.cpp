// Timed routines: waits in scaled, real and frame time, stopping, the end of their object, and
// routines awaiting routines.
#include <gtest/gtest.h>

#include "probe.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

// Counts live instances, to prove a stopped routine's frame and locals are destroyed.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  // A copy has to count too, since its destructor will count down; without this the total would
  // drop below zero. As no move constructor is declared, moves come through here as well.
  Counted(const Counted&) { ++alive; }
  ~Counted() { --alive; }
};

// The routines under test, each leaving a trail of named steps. Tests start one through
// StartCoroutine, tick the world and compare the trail. "never" marks code that lies behind a wait
// or a call that must not return.
class Scripted : public Component {
 public:
  std::vector<std::string> steps;
  std::vector<double> at;  // unscaled time of each step

  // Both lists grow together, so at[i] is the time of steps[i].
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
  // The parameter is taken by value, so the coroutine frame keeps its own copy of it beside the
  // local. One running instance therefore accounts for two live objects.
  Routine Holding(Counted /*counted*/) {
    Counted local;
    co_await WaitForSeconds(100);
    Mark("never");
  }
  // Throws after a wait, so the error arises while a tick resumes the routine and not inside
  // StartCoroutine.
  Routine Failing() {
    Mark("before");
    co_await WaitForSeconds(1);
    throw NullReferenceError();
  }

  // Composed routines: an outer timeline awaiting parts, one of them nested a level deeper.
  Routine Part(std::string name, double wait) {
    Mark(name + " starts");
    co_await WaitForSeconds(wait);
    Mark(name + " ends");
  }
  // Ends without ever suspending. The co_return is what makes this function a coroutine.
  Routine Instant() {
    Mark("instant");
    co_return;
  }
  Routine Nested() {
    co_await Part("deep", 0.5);
    Mark("nested ends");
  }
  Routine Outer() {
    Mark("outer");
    co_await Part("a", 1);
    Mark("between");
    co_await Instant();
    co_await Nested();
    co_await NextFrame();
    Mark("outer ends");
  }
  Routine InnerHolding() {
    Counted local;
    Mark("inner");
    co_await WaitForSeconds(100);
    Mark("never");
  }
  Routine OuterHolding() {
    Counted local;
    co_await InnerHolding();
    Mark("never");
  }
  // Stops the routine it is itself running in, by the outer name, since awaited parts have no name
  // of their own. The frame in use must outlive the call, as the next Mark still runs in it.
  Routine StopsItsCaller() {
    Mark("inner step");
    StopCoroutine("OuterStopped");
    Mark("inner step goes on");
    co_await WaitForSeconds(1);
    Mark("never");
  }
  Routine OuterStopped() {
    co_await StopsItsCaller();
    Mark("never");
  }
  Routine OuterFailing() {
    co_await Failing();
    Mark("never");
  }
  // The awaited routine's exception comes out of the co_await, so an ordinary try block catches it
  // and the caller can go on to wait again.
  Routine OuterCatching() {
    try {
      co_await Failing();
    } catch (const NullReferenceError&) {
      Mark("caught");
    }
    co_await WaitForSeconds(1);
    Mark("goes on");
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
    // Uses up the first frame, in which time stays at 0, so that each later tick moves time by a
    // full kFrame.
    world.Tick(kFrame);
  }
  void RunFor(double seconds) {
    // Rounded, because the quotient may land just under a whole number and cutting it off would
    // lose a frame. 1.5 s gives 90 ticks.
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
  // Set after both routines have started. For the next 3 s the scaled wait makes no progress,
  // while the real one ends after 2 s.
  world.SetTimeScale(0);
  RunFor(3);
  EXPECT_EQ(script->steps, (std::vector<std::string>{"first", "real 2 s"}));
  world.SetTimeScale(1);
  // Timeline still has its whole 1.5 s to go, because none of the stopped time counted towards it.
  RunFor(1.5);
  EXPECT_EQ(script->steps.back(), "after 1.5 s");
}

TEST_F(RoutineTest, NextFrameWaitsExactlyOneFrame) {
  script->StartCoroutine("Frames", script->Frames());
  // "frame 0" was already marked inside the start call, so one tick brings the count to two.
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
  // The frame is destroyed within the call, without waiting for a tick.
  script->StopCoroutine("Holding");
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(script->RunningRoutines("Timeline"), 1u);
  script->StopAllCoroutines();
  RunFor(2);
  EXPECT_EQ(script->steps, std::vector<std::string>{"first"});
}

TEST_F(RoutineTest, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
  script->StartCoroutine("Holding", script->Holding(Counted{}));
  // Deactivating ends the routine at once and does not pause it: its frame is gone, so there is
  // nothing to resume when the object is switched on again.
  object->SetActive(false);
  EXPECT_EQ(Counted::alive, 0);
  object->SetActive(true);
  RunFor(2);
  EXPECT_TRUE(script->steps.empty());

  script->StartCoroutine("Holding", script->Holding(Counted{}));
  GameObject::Destroy(object);
  // Destroy takes effect only at the end of the frame, so unlike SetActive it needs a tick before
  // the locals are gone.
  world.Tick(kFrame);
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectWritesAnErrorAndRunsNothing) {
  enginetest::LogCapture log;
  object->SetActive(false);
  // Calling Timeline() only creates the routine; its body waits for StartCoroutine to run it. That
  // is why a refused start leaves no "first" behind.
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
  // Failing throws at 1 s, the moment when Timeline is also due, and Timeline still reaches both
  // of its later marks.
  EXPECT_EQ(script->steps, (std::vector<std::string>{"before", "first", "after 1 s", "after 1.5 s"}));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0],
            "NullReferenceException: Object reference not set to an instance of an object "
            "(" +
                std::string(script->typeName()) + ".Failing on 'Scripted')");
  EXPECT_EQ(script->RunningRoutines(), 0u);
}

// An awaited routine takes its first step inside its caller's step, and the caller goes on in the
// very step where the awaited one ends: splitting a timeline into parts moves nothing.
TEST_F(RoutineTest, AnAwaitedRoutineRunsInsideItsCallersStepsWithoutMovingAFrame) {
  script->StartCoroutine("Outer", script->Outer());
  EXPECT_EQ(script->steps, (std::vector<std::string>{"outer", "a starts"}));
  const double started = script->at[0];
  const long long startFrame = world.frameCount();
  EXPECT_EQ(script->RunningRoutines("Outer"), 1u);
  EXPECT_EQ(script->RunningRoutines(), 1u);  // the parts run under their caller's name

  // Runs parallel to the steps: the frame number in which each was marked. The first two were made
  // in the start call.
  std::vector<long long> frames(2, startFrame);
  // The last step is due after 91 ticks, 90 for the 1.5 s and one for NextFrame. The limit of 200
  // frames ends the loop if a step never comes.
  while (script->steps.size() < 9 && world.frameCount() < startFrame + 200) {
    world.Tick(kFrame);
    // resize keeps the old entries and fills only the new ones, so all steps made in one tick get
    // that tick's frame number.
    frames.resize(script->steps.size(), world.frameCount());
  }
  ASSERT_EQ(script->steps, (std::vector<std::string>{"outer", "a starts", "a ends", "between", "instant", "deep starts",
                                                     "deep ends", "nested ends", "outer ends"}));
  // "a ends" through "deep starts" in one step at 1 s; the nested end at 1.5 s; one frame later the end.
  for (std::size_t i : {2u, 3u, 4u, 5u}) {
    EXPECT_NEAR(script->at[i] - started, 1.0, 1e-9) << script->steps[i];
    EXPECT_EQ(frames[i], frames[2]) << script->steps[i];
  }
  EXPECT_NEAR(script->at[6] - started, 1.5, 1e-9);
  EXPECT_EQ(frames[7], frames[6]);
  EXPECT_EQ(frames[8], frames[6] + 1);
  EXPECT_EQ(script->RunningRoutines(), 0u);
}

TEST_F(RoutineTest, StoppingTheCallerDestroysTheAwaitedFramesAndTheirLocals) {
  // Three ways to end the caller, by name, by stopping all and by deactivating the object, must
  // each free the awaited frame as well as the caller's own.
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    script->steps.clear();
    script->StartCoroutine("OuterHolding", script->OuterHolding());
    EXPECT_EQ(Counted::alive, 2);  // the caller's local and the inner's
    RunFor(0.5);
    if (how == 0) script->StopCoroutine("OuterHolding");
    if (how == 1) script->StopAllCoroutines();
    if (how == 2) object->SetActive(false);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(script->RunningRoutines(), 0u);
    // Needed after the third way, and for the wait below: on an inactive object a surviving
    // routine might stay silent for the wrong reason.
    object->SetActive(true);
    // Longer than the 100 s wait, so a frame that had survived would wake and mark "never".
    RunFor(101);
    EXPECT_EQ(script->steps, std::vector<std::string>{"inner"});
  }
}

// Stopped from inside an awaited step, the routine ends when that step suspends, as a plain one does.
TEST_F(RoutineTest, AStopFromInsideAnAwaitedStepEndsTheCallerWhenTheStepSuspends) {
  script->StartCoroutine("OuterStopped", script->OuterStopped());
  EXPECT_EQ(script->steps, (std::vector<std::string>{"inner step", "inner step goes on"}));
  // Already zero without a tick: the step reached its wait inside the start call, and the stop
  // took effect there.
  EXPECT_EQ(script->RunningRoutines(), 0u);
  RunFor(2);
  EXPECT_EQ(script->steps.size(), 2u);
}

TEST_F(RoutineTest, AnAwaitedRoutinesErrorEndsItsCallerUnderTheCallersNameOrIsCaught) {
  enginetest::LogCapture log;
  script->StartCoroutine("OuterFailing", script->OuterFailing());
  script->StartCoroutine("OuterCatching", script->OuterCatching());
  // Both inner routines throw at 1 s. The catching caller then waits one more second, so its last
  // mark comes at 2 s, inside the 2.5 s.
  RunFor(2.5);
  EXPECT_EQ(script->steps, (std::vector<std::string>{"before", "before", "caught", "goes on"}));
  // The caught error is not logged; the one line belongs to the caller that let it through.
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0],
            "NullReferenceException: Object reference not set to an instance of an object "
            "(" +
                std::string(script->typeName()) + ".OuterFailing on 'Scripted')");
  EXPECT_EQ(script->RunningRoutines(), 0u);
}

// A wait ends on its frame whatever the frame rate, even after many seconds of frames.
TEST(RoutineTiming, WaitsEndOnTheirFrameAtEveryFrameRate) {
  struct Waiter : Component {
    // Stays at -1 until both waits have ended, which tells a routine that never woke from one that
    // woke at a wrong time.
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
    // Ends exactly on the frame where 5 + 44 = 49 s are reached, 7056 ticks at 144 fps. Most of
    // these frame lengths have no exact binary form, so their sum can fall slightly short of 49. A
    // wait that then took one frame more would leave woke at -1.
    for (int frame = 1; frame <= 49 * fps; ++frame) world.Tick(1.0 / fps);
    EXPECT_NEAR(waiter->woke, 49.0, 1e-6) << fps << " fps";
  }
}
