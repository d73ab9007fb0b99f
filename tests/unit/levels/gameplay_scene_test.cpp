// The "GamePlay" scene file: it loads on every level without an error line, its staging lists
// hold real objects with the components the scripts switch, and every level can be played to
// its completion panel with the scene's own buttons (zones entered as the physics would).
#include <set>

#include "game/vehicles/ExcivtorControllar.h"
#include "level_fixture.h"
#include "platform/scene/scene_loader.h"

namespace leveltest {
namespace {

// Plays the real scene file instead of the fixture's hand-built scene. Load picks the level,
// launches the scene and plays one frame; a test then acts through Click and Slide for the
// player's hands and Reach for a vehicle meeting a zone, and ends in ExpectCompleted. Load has to
// come first, because gm() dereferences the manager it stores. The ASSERT checks in the helpers
// leave just the helper, so a failed click is reported while the calling test runs on.
class GamePlayScene : public LevelTest {
 protected:
  void Load(int level) {
    game::Mainmanu::levelno = level;
    auto gameplay = engine::scene::LoadSceneFile(world->registry(), SITEWORK_SOURCE_DIR "/scenes/GamePlay.json");
    world->SetBuildList({gameplay, {"Mainmanu", [](engine::World& w) { w.CreateObject("Menu"); }}});
    world->Launch();
    world->Tick(kFrame);
    // The fixture's Populate, which otherwise sets manager, is not used here, so the handle comes
    // from the instance the first frame leaves behind.
    manager = game::Gamemanager::instance;
    ASSERT_TRUE(manager);
  }
  // The object at a path of names from a root of the scene.
  Ref<GameObject> At(std::string_view path) { return Ref<GameObject>(world->FindObject(path)); }
  // Dereferences the object, so callers must have checked that it is not null; the staging test
  // does so before its component checks.
  template <class T>
  static bool Has(const Ref<GameObject>& o) {
    return static_cast<bool>(o->GetComponent<T>());
  }
  // Insists that the target is active in the whole hierarchy, so a button under a hidden panel
  // fails the test instead of being pressed.
  void Click(std::string_view path) {
    auto target = At(path);
    ASSERT_TRUE(target) << path;
    ASSERT_TRUE(target->activeInHierarchy()) << path;
    engine::PointerClick(*target);
  }
  void Slide(std::string_view path, float value) {
    auto target = At(path);
    ASSERT_TRUE(target && target->activeInHierarchy()) << path;
    target->GetComponent<engine::Slider>()->SetValue(value);
  }
  // The first active zone of that name: the one on the current level's road.
  void Reach(const Ref<GameObject>& vehicle, std::string_view zone) {
    auto found = engine::GameObject::Find(zone);
    ASSERT_TRUE(found) << zone;
    Enter(vehicle, found);
    // The extra frame lets the effects of the contact settle. A later Reach with the same name
    // moves on to another zone only if the used one is no longer active.
    Frames(1);
  }
  void ExpectCompleted(int level) {
    EXPECT_TRUE(gm().complete_pnl->activeInHierarchy());
    // The store is new for the run, so the total has to be exactly one reward of 200.
    EXPECT_EQ(Coins(), 200);
    const char* keys[] = {"lock1", "lock2", "lock3", "lock4"};
    // Level index 1 expects lock2 at 1 and the other three at 0. Index 4 matches no k, so after
    // the fifth level all four must still be 0.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(engine::Prefs::GetInt(keys[k]), k == level ? 1 : 0) << keys[k];
    Frames(2);  // the coin labels follow within a frame of the panel's start
    EXPECT_EQ(At("Canvas/complete_pnl/Coins/Total")->GetComponent<engine::Text>()->text, "200");
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
};

TEST_F(GamePlayScene, LoadsOnEveryLevelWithoutAnErrorLine) {
  for (int level = 0; level < 5; ++level) {
    // SetUp resets once per test, so later passes need their own new world, store and error list.
    Reset();
    Load(level);
    Seconds(1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gm().levels[i]->activeSelf(), i == level);
    EXPECT_TRUE(errors.empty()) << level << ": " << errors.front();
  }
}

TEST_F(GamePlayScene, StagingListsHoldRealObjectsWithTheComponentsTheScriptsSwitch) {
  Load(0);
  // Each number is the least length the list may have, and it equals the size the fixture gives
  // the same list. Asserting it first keeps the fixed indexes below in range: 31 entries cover
  // index 29.
  const std::pair<ObjectList*, std::size_t> lists[] = {{&gm().scene_lvl_1, 31},
                                                       {&gm().scene_lvl_2, 13},
                                                       {&gm().scene_lvl_3, 11},
                                                       {&gm().scene_lvl_4, 17},
                                                       {&gm().scene_lvl_5, 7}};
  for (auto [list, least] : lists) {
    ASSERT_GE(list->size(), least);
    std::set<GameObject*> distinct;
    for (auto& entry : *list) {
      ASSERT_TRUE(entry);
      distinct.insert(entry.get());
    }
    // The set drops repeats, so 31 entries with one object listed twice would give 30 against 31.
    EXPECT_EQ(distinct.size(), list->size());
  }
  EXPECT_TRUE(Has<engine::Animator>(gm().scene_lvl_1[18]) && Has<engine::AudioSource>(gm().scene_lvl_1[18]));
  for (int i = 26; i <= 29; ++i) EXPECT_TRUE(Has<game::ObjectRotation>(gm().scene_lvl_1[i])) << i;
  EXPECT_TRUE(Has<engine::Animator>(gm().scene_lvl_2[5]) && Has<engine::AudioSource>(gm().scene_lvl_2[5]));
  EXPECT_TRUE(Has<engine::Animator>(gm().scene_lvl_2[6]));
  for (int i = 7; i <= 10; ++i) EXPECT_TRUE(Has<game::ObjectRotation>(gm().scene_lvl_2[i])) << i;
  EXPECT_TRUE(Has<engine::Animator>(gm().scene_lvl_4[15]));
  EXPECT_TRUE(gm().scene_lvl_4[8]->GetComponent<engine::Button>());
  // The props turn only when the scripts say so.
  for (int i = 26; i <= 29; ++i) EXPECT_FALSE(gm().scene_lvl_1[i]->GetComponent<game::ObjectRotation>()->enabled());

  for (auto* vehicle : {&gm().car, &gm().crane, &gm().Wheel_Loader, &gm().Dumper, &gm().Dumper2}) {
    const auto& v = *vehicle;
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->GetComponent<engine::Rigidbody>()) << v->name();
    EXPECT_TRUE(v->GetComponent<engine::ParticleSystem>()) << v->name();
    EXPECT_TRUE(v->GetComponent<game::Gameplay>()->effect) << v->name();
    EXPECT_TRUE(v->GetComponent<engine::vehicle::VehicleController>()) << v->name();
    // One trigger collider is enough; a vehicle may carry solid ones beside it.
    bool trigger = false;
    for (auto& c : v->GetComponents<engine::Collider>()) trigger = trigger || c->isTrigger;
    EXPECT_TRUE(trigger) << v->name();
  }
  EXPECT_TRUE(gm().rcccam->GetComponent<engine::vehicle::FollowCamera>());
  EXPECT_TRUE(gm().complete_pnl->GetComponent<game::levellocks>());
}

TEST_F(GamePlayScene, FirstLevelPlaysToItsCompletionPanel) {
  Load(0);
  // The intro brings up the engine button at 49 seconds, and Click fails on an inactive button.
  RunTo(49);
  Click("Canvas/Start_engine");
  Seconds(2);
  EXPECT_TRUE(gm().scene_lvl_1[12]->activeSelf());
  // The same name is used for three checkpoints in turn; the play count then shows one sound per
  // contact.
  for (int i = 0; i < 3; ++i) Reach(gm().car, "checkpoint");
  EXPECT_EQ(gm().check->playCount(), 3);
  auto mud = engine::GameObject::Find("mud");
  // Reach only enters a zone, while this check needs the contact to end as well, so both halves
  // are delivered by hand.
  Enter(gm().car, mud);
  Exit(gm().car, mud);
  EXPECT_TRUE(mud->GetChild(0)->GetComponent<engine::MeshRenderer>()->enabled());
  Reach(gm().car, "finish");
  Seconds(40.3);
  ExpectCompleted(0);
}

TEST_F(GamePlayScene, CraneLevelPlaysToItsCompletionPanel) {
  Load(1);
  Click("Canvas/Start_engine");
  Reach(gm().crane, "finish");
  Seconds(0.5);
  Slide("Level2/UI/CraneControl/CraneSlider", 0.6f);
  Click("Level2/UI/CraneControl/LiftBtn");
  EXPECT_FALSE(At("Level2/UI/CraneControl/LiftBtn")->activeSelf());  // one lift per level
  // The same 45.3 seconds that the crane level's second stage takes when a test calls Grill_lvl2
  // directly.
  Seconds(45.3);
  ExpectCompleted(1);
}

TEST_F(GamePlayScene, LoaderLevelPlaysToItsCompletionPanel) {
  Load(2);
  Click("Canvas/Start_engine");
  Reach(gm().Wheel_Loader, "finish");
  Seconds(5.5);
  Slide("Level3/UI/LoaderControl/LoaderSlider", 1);
  Click("Level3/UI/LoaderControl/CompBtn");
  EXPECT_TRUE(gm().playerbtns->activeSelf());
  Reach(gm().Wheel_Loader, "Backcam");
  Reach(gm().Wheel_Loader, "finishlvl3");
  Seconds(9);
  ExpectCompleted(2);
}

TEST_F(GamePlayScene, ExcavatorLevelPlaysToItsCompletionPanel) {
  Load(3);
  EXPECT_TRUE(gm().cranecontrol->activeSelf());
  auto excavator = At("Level4/Excavator");
  Reach(excavator, "pick");
  Reach(excavator, "pick2");
  Click("Canvas/cranecontrol/OpenBucket");
  // The engine button is not up when this level starts, so the bucket sequence has to run before
  // the next click can succeed.
  Seconds(5.5);
  Click("Canvas/Start_engine");
  Reach(gm().Dumper, "finish");
  Seconds(1.5);
  Slide("Level4/UI/TipControl/TipSlider", 1);
  Click("Level4/UI/TipControl/TipBtn");
  Seconds(9);
  ExpectCompleted(3);
}

TEST_F(GamePlayScene, FifthLevelPlaysToItsCompletionPanel) {
  Load(4);
  // The staged start shows the engine button at 11.5 seconds.
  RunTo(11.5);
  Click("Canvas/Start_engine");
  Reach(gm().Dumper2, "checkpoint");
  Reach(gm().Dumper2, "dumper");
  Seconds(1);
  Slide("Level5/UI/TipControl/TipSlider", 1);
  Click("Level5/UI/TipControl/TipBtn");
  EXPECT_TRUE(gm().playerbtns->activeSelf());
  Reach(gm().Dumper2, "finish");
  Seconds(11);
  ExpectCompleted(4);
}

}  // namespace
}  // namespace leveltest
