// The order in which the world calls components, the way mobile engines do it.
#include <gtest/gtest.h>

#include "probe.h"

using namespace engine;
using enginetest::Calls;
using enginetest::Probe;

namespace {

// Keeps the entries that begin with the prefix, in their recorded order. rfind with position 0 can
// match only at the start of the string. Pass the dot as well: "a" alone would also match an entry
// such as "ab.Update".
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

// Makes the populate function the world's one scene and launches it, which runs populate at once.
// No frame is ticked, so a test can look at the state before the first Update and decides itself
// when time moves.
World& SceneWith(World& world, std::function<void(World&)> populate) {
  world.SetBuildList({{"Test", std::move(populate)}});
  world.Launch();
  return world;
}

}  // namespace

TEST(Lifecycle, NewSceneIsCreatedAndEnabledBeforeAnythingStarts) {
  Calls().clear();
  World world;
  SceneWith(world, [](World& w) {
    auto a = w.CreateObject("A");
    // The tag is set after AddComponent returns, yet the record expects "a.Awake" and not
    // "probe.Awake". This holds only because Awake waits until the populate function has finished.
    a->AddComponent<Probe>()->tag = "a";
    auto b = w.CreateObject("B");
    b->AddComponent<Probe>()->tag = "b";
  });
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  // Start comes in the first tick, just before the first Update. There is no FixedUpdate in the
  // list, because time stays at 0 in that frame.
  world.Tick(1.0 / 60);
  EXPECT_EQ(Only(Calls(), "a."),
            (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, PhysicsStepsComeBeforeUpdateAndStopAtTimeScaleZero) {
  Calls().clear();
  World world;
  SceneWith(world, [](World& w) { w.CreateObject("A")->AddComponent<Probe>()->tag = "a"; });
  world.Tick(0.02);  // frame 0: time stays 0, no physics
  Calls().clear();
  // A frame of 0.02 s is exactly one fixed interval, so one physics step is due.
  world.Tick(0.02);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  Calls().clear();
  world.SetTimeScale(0);
  // At scale 0 no scaled time builds up, so no physics step falls due, but Update still runs once
  // in each of the ten ticks.
  for (int i = 0; i < 10; ++i) world.Tick(0.02);
  EXPECT_TRUE(Only(Calls(), "a.FixedUpdate").empty());
  EXPECT_EQ(Only(Calls(), "a.Update").size(), 10u);
}

TEST(Lifecycle, InsideAPhysicsStepDeltaTimeIsTheFixedInterval) {
  // Stores what deltaTime reads as in each kind of call, since the same function answers
  // differently inside and outside a physics step.
  struct Reader : Component {
    std::vector<float> fixed, frame;
    void FixedUpdate() override { fixed.push_back(Time::deltaTime()); }
    void Update() override { frame.push_back(Time::deltaTime()); }
  };
  World world;
  Ref<Reader> reader;
  SceneWith(world, [&](World& w) { reader = w.CreateObject("R")->AddComponent<Reader>(); });
  world.SetTimeScale(0.5f);
  for (int i = 0; i < 20; ++i) world.Tick(1.0 / 60);
  ASSERT_FALSE(reader->fixed.empty());
  // The time scale changes how often steps come, not their length: at half speed a step still
  // reads 0.02 s, while the frame's own delta is halved.
  for (float dt : reader->fixed) EXPECT_FLOAT_EQ(dt, 0.02f);
  EXPECT_FLOAT_EQ(reader->frame.back(), 0.5f / 60);
  // 19 frames of 1/120 s of scaled time: 0.158 s, so 7 steps of 0.02 s.
  EXPECT_EQ(reader->fixed.size(), 7u);
}

TEST(Lifecycle, InactiveObjectsAreCreatedWhenFirstActivated) {
  Calls().clear();
  World world;
  Ref<GameObject> hidden;
  SceneWith(world, [&](World& w) {
    hidden = w.CreateObject("Hidden");
    // Switched off before the component is added, so the probe joins an object that is already
    // inactive and gets no call, not even Awake.
    hidden->SetActive(false);
    hidden->AddComponent<Probe>()->tag = "h";
  });
  world.Tick(1.0 / 60);
  EXPECT_TRUE(Calls().empty());
  // Awake and OnEnable run inside SetActive itself, while Start waits for the next tick. That
  // makes "h.Start" the third entry, index 2.
  hidden->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
  world.Tick(1.0 / 60);
  EXPECT_EQ(Calls()[2], "h.Start");
  hidden->SetActive(false);
  EXPECT_EQ(Calls().back(), "h.OnDisable");
  // A second activation must not repeat Awake or Start; the counts below are taken over the
  // object's whole life.
  hidden->SetActive(true);
  world.Tick(1.0 / 60);
  EXPECT_EQ(Only(Calls(), "h.Awake").size(), 1u);
  EXPECT_EQ(Only(Calls(), "h.Start").size(), 1u);
}

TEST(Lifecycle, ParentSwitchReachesChildrenAndActiveInHierarchy) {
  World world;
  Ref<GameObject> parent, child;
  SceneWith(world, [&](World& w) {
    parent = w.CreateObject("Parent");
    child = w.CreateObject("Child", parent.get());
  });
  parent->SetActive(false);
  // Switching off a parent leaves the child's own switch as it was. Only the combined state
  // changes, so the child comes back with its parent without being set again.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_EQ(parent->GetChild(0).get(), child.get());
  EXPECT_THROW(parent->GetChild(1), IndexError);
}

TEST(Lifecycle, DestroyedObjectsReadAsMissingFromTheEndOfTheFrame) {
  Calls().clear();
  World world;
  Ref<GameObject> doomed;
  Ref<Probe> probe;
  SceneWith(world, [&](World& w) {
    doomed = w.CreateObject("Doomed");
    probe = doomed->AddComponent<Probe>();
    w.CreateObject("Child", doomed.get());
  });
  world.Tick(1.0 / 60);
  // Taken while the parent still lives: after the destruction, going through doomed throws instead
  // of giving the child.
  Ref<GameObject> child = doomed->GetChild(0);
  GameObject::Destroy(doomed);
  EXPECT_TRUE(doomed);  // still there until the frame ends
  world.Tick(1.0 / 60);
  EXPECT_FALSE(doomed);
  EXPECT_FALSE(child);
  EXPECT_FALSE(probe);
  // Using a reference to a destroyed object throws a catchable error.
  EXPECT_THROW(doomed->SetActive(true), NullReferenceError);
  EXPECT_FALSE(GameObject::Find("Doomed"));
  auto calls = Only(Calls(), "probe.");
  // Only the last two entries matter here, so the earlier Awake, Start and Update calls are left
  // out. Stepping back two from the end needs at least two entries, which the first tick has
  // already supplied.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"probe.OnDisable", "probe.OnDestroy"}));
}

TEST(Lifecycle, SceneLoadKeepsMarkedRootsAndReplacesTheRest) {
  World world;
  Ref<GameObject> kept, first;
  world.SetBuildList({
      {"First",
       [&](World& w) {
         kept = w.CreateObject("Services");
         GameObject::DontDestroyOnLoad(kept);
         first = w.CreateObject("FirstOnly");
       }},
      {"Second", [&](World& w) { w.CreateObject("SecondOnly"); }},
  });
  world.Launch();
  world.Tick(1.0 / 60);
  EXPECT_EQ(world.activeSceneIndex(), 0);
  // True means that the request was accepted, not that the scene has changed.
  EXPECT_TRUE(world.LoadScene("Second"));
  EXPECT_EQ(world.activeSceneIndex(), 0);  // the load happens at the end of the frame
  world.Tick(1.0 / 60);
  EXPECT_EQ(world.activeSceneName(), "Second");
  EXPECT_TRUE(kept);
  EXPECT_FALSE(first);
  EXPECT_TRUE(GameObject::Find("SecondOnly"));
  EXPECT_TRUE(GameObject::Find("Services"));
}

TEST(Lifecycle, FindByNameAndTagSeesActiveObjectsOnly) {
  World world;
  SceneWith(world, [&](World& w) {
    // The inactive object is created first under the same name, so a search that returned the
    // first match without checking activity would fail here.
    auto a = w.CreateObject("Same");
    a->SetActive(false);
    auto b = w.CreateObject("Same");
    b->SetTag("Player");
  });
  auto found = GameObject::Find("Same");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->activeSelf());
  EXPECT_EQ(GameObject::FindWithTag("Player").get(), found.get());
  EXPECT_FALSE(GameObject::FindWithTag("Nobody"));
}

TEST(Lifecycle, ALongFrameCatchesUpAtMostSeventeenPhysicsSteps) {
  Calls().clear();
  World world;
  SceneWith(world, [](World& w) { w.CreateObject("A")->AddComponent<Probe>()->tag = "a"; });
  world.Tick(1.0 / 60);
  Calls().clear();
  // The frame counts as 1/3 s of scaled time. Divided by 0.02 s that is 16.67 steps, hence 16 or
  // 17 below. Unscaled time still moves by the full 2 s.
  world.Tick(2.0);  // a two-second stall: frame time is capped, and so are the steps
  EXPECT_LE(Only(Calls(), "a.FixedUpdate").size(), 17u);
  EXPECT_GE(Only(Calls(), "a.FixedUpdate").size(), 16u);
  EXPECT_NEAR(world.time(), 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(world.unscaledTime(), 2.0, 1e-9);
}

TEST(Lifecycle, AKeyGoesDownInTheNextFrameOnly) {
  struct KeyReader : Component {
    std::vector<bool> down;
    void Update() override { down.push_back(Input::GetKeyDown(Key::X)); }
  };
  World world;
  Ref<KeyReader> reader;
  SceneWith(world, [&](World& w) { reader = w.CreateObject("K")->AddComponent<KeyReader>(); });
  world.Tick(1.0 / 60);
  // Pressed and released between two ticks, so the key is already up when the frame begins. The
  // press must still show as down for that one frame, or a quick tap would be lost.
  world.input().Press(Key::X);
  world.input().Release(Key::X);
  world.Tick(1.0 / 60);
  world.Tick(1.0 / 60);
  EXPECT_EQ(reader->down, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(Input::GetKey(Key::X));
}
