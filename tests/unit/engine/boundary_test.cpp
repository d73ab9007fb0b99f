// Nothing game code does wrong crashes the process: every callback is an error boundary.
#include <gtest/gtest.h>

#include "probe.h"

using namespace engine;

namespace {

// Components that throw from their callbacks share a world with healthy ones. The world catches
// each exception at the call, logs it with the callback and the object's name, and goes on to the
// next call. Scenes are built during Launch and driven by Tick, while a log capture collects the
// errors and shared lists record the calls. Those lists outlast a world, so tests clear them
// before the frames they measure.
class Faulty : public Component {
 public:
  Ref<GameObject> missing;
  std::vector<int> shortList{1, 2};
  int updates = 0;
  // The reference is never set, and using it throws a null-reference error that the boundary can
  // catch.
  void Start() override { missing->SetActive(true); }
  void Update() override {
    ++updates;
    // Index 5 of two elements throws in the second frame only, so a third update shows that the
    // component was not switched off. The counter goes up first and includes the failing call.
    if (updates == 2) At(shortList, 5) = 3;
  }
};

// Two types whose per-frame calls are logged in one list; an object named "Throws" fails in each.
std::vector<std::string>& FrameLog() {
  // One list serves both instantiations of the template below, which is what makes the order
  // across types visible.
  static std::vector<std::string> log;
  return log;
}
template <char Kind>
class Logged : public Component {
 public:
  void Call(const char* callback) {
    // Logged before the throw, so a failing call still has its place in the order, for example
    // "bThrows.Update".
    FrameLog().push_back(std::string(1, Kind) + gameObject().name() + "." + callback);
    if (gameObject().name() == "Throws") throw std::runtime_error("bad");
  }
  void FixedUpdate() override { Call("FixedUpdate"); }
  void Update() override { Call("Update"); }
  void LateUpdate() override { Call("LateUpdate"); }
};

}  // namespace

TEST(ErrorBoundary, PerFrameCallsKeepCreationOrderAcrossTypesAndFaultsStayWithTheirComponent) {
  enginetest::LogCapture log;
  World world;
  // Types interleaved, and runs of one type around the faulty one: the frame calls each list in
  // the order the components were created, and a fault stops only its own call.
  world.SetBuildList({{"Test", [&](World& w) {
                         w.CreateObject("1")->AddComponent<Logged<'a'>>();
                         w.CreateObject("2")->AddComponent<Logged<'b'>>();
                         w.CreateObject("Throws")->AddComponent<Logged<'b'>>();
                         w.CreateObject("4")->AddComponent<Logged<'b'>>();
                         auto both = w.CreateObject("5");
                         both->AddComponent<Logged<'a'>>();
                         both->AddComponent<Logged<'b'>>();
                       }}});
  world.Launch();
  // Start-up calls and their errors are over after this tick and are cleared, leaving one measured
  // frame. Its 0.02 s gives exactly one fixed step.
  world.Tick(0);
  FrameLog().clear();
  log.errors.clear();
  world.Tick(0.02);
  std::vector<std::string> expected;
  // The callback is the outer loop: each object gets FixedUpdate before the first Update runs.
  // That makes 3 x 6 = 18 entries, with a5 before b5 because it was added first.
  for (const char* callback : {"FixedUpdate", "Update", "LateUpdate"})
    for (const char* who : {"a1", "b2", "bThrows", "b4", "a5", "b5"})
      expected.push_back(std::string(who) + "." + callback);
  EXPECT_EQ(FrameLog(), expected);
  ASSERT_EQ(log.errors.size(), 3u);
  EXPECT_NE(log.errors[0].find(".FixedUpdate on 'Throws'"), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[1].find(".Update on 'Throws'"), std::string::npos) << log.errors[1];
  EXPECT_NE(log.errors[2].find(".LateUpdate on 'Throws'"), std::string::npos) << log.errors[2];
}

TEST(ErrorBoundary, FaultsInCallbacksAreLoggedAndTheFrameGoesOn) {
  enginetest::LogCapture log;
  World world;
  Ref<Faulty> faulty;
  Ref<enginetest::Probe> bystander;
  world.SetBuildList({{"Test", [&](World& w) {
                         faulty = w.CreateObject("Broken")->AddComponent<Faulty>();
                         bystander = w.CreateObject("Fine")->AddComponent<enginetest::Probe>();
                       }}});
  world.Launch();
  enginetest::Calls().clear();
  for (int i = 0; i < 3; ++i) world.Tick(1.0 / 60);
  EXPECT_EQ(faulty->updates, 3);
  // One error from Start, which is not tried again, and one from the second Update; the failed
  // Start does not keep Update from running.
  ASSERT_EQ(log.errors.size(), 2u);
  EXPECT_NE(log.errors[0].find("NullReferenceException"), std::string::npos);
  EXPECT_NE(log.errors[0].find(".Start on 'Broken'"), std::string::npos);
  EXPECT_NE(log.errors[1].find("IndexOutOfRangeException"), std::string::npos);
  EXPECT_NE(log.errors[1].find(".Update on 'Broken'"), std::string::npos);
  int bystanderUpdates = 0;
  for (auto& c : enginetest::Calls()) bystanderUpdates += c == "probe.Update";
  EXPECT_EQ(bystanderUpdates, 3);
}

TEST(ErrorBoundary, PostedCallbacksRunAtTheNextFrameBoundaryNeverInsideThePost) {
  World world;
  world.Launch();
  world.Tick(1.0 / 60);
  std::vector<std::string> order;
  world.Post("first", [&] { order.push_back("posted"); });
  world.PostAfterRealtime(0.5, "later", [&] { order.push_back("after 0.5 s"); });
  EXPECT_TRUE(order.empty());
  world.Tick(1.0 / 60);
  EXPECT_EQ(order, std::vector<std::string>{"posted"});
  for (int i = 0; i < 28; ++i) world.Tick(1.0 / 60);  // posted at 1/60 s: due at 31/60 s
  EXPECT_EQ(order.size(), 1u);
  // The ticks add up to 1 + 1 + 28 + 1 = 31, which reaches the due time of 31/60 s.
  world.Tick(1.0 / 60);
  EXPECT_EQ(order.back(), "after 0.5 s");
}
