// Checkpoints, the completion panel hider and the coin display.
#include "game/levels/CheckPoints.h"
#include "game/levels/coins.h"
#include "game/levels/csDestroyEffect.h"
#include "level_fixture.h"

namespace leveltest {
namespace {

// Runs on a launched level so that the manager's panels exist, but builds each tested object by
// hand and delivers the trigger events directly.
class SmallComponents : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    Launch(1);
  }
  Ref<GameObject> Visitor(const std::string& tag) {
    auto o = world->CreateObject("visitor");
    o->SetTag(tag);
    o->AddComponent<engine::BoxCollider>()->isTrigger = true;
    return o;
  }
  // A checkpoint with its marker and effect as children, on a capsule trigger.
  Ref<GameObject> Checkpoint() {
    auto o = world->CreateObject("CheckPoint");
    o->AddComponent<engine::CapsuleCollider>()->isTrigger = true;
    marker = world->CreateObject("marker", o.get());
    effect = world->CreateObject("effect", o.get());
    // Starts in the opposite state to the marker, so the swap shows on both.
    effect->SetActive(false);
    auto c = o->AddComponent<game::CheckPoints>();
    // The fields are reached by name, so renaming one in the component has to be repeated here.
    FieldOf<Ref<GameObject>>(*c, "checkPoint") = marker;
    FieldOf<Ref<GameObject>>(*c, "effect") = effect;
    Frames(1);
    return o;
  }
  // Calls the trigger event with the two colliders, without moving anything. Both objects need a
  // collider, of whatever shape, since the lookup asks for the base type.
  void Touch(const Ref<GameObject>& visitor, const Ref<GameObject>& target) {
    world->DeliverTriggerEnter(*visitor->GetComponent<engine::Collider>(), *target->GetComponent<engine::Collider>());
  }
  // Kept by the fixture, so a test can still ask about them after the checkpoint is gone.
  Ref<GameObject> marker, effect;
};

TEST_F(SmallComponents, CheckpointTakenByThePlayerSwapsMarkerAndGoesAfterThreeSeconds) {
  auto checkpoint = Checkpoint();
  Touch(Visitor("Player"), checkpoint);
  EXPECT_FALSE(Enabled<engine::CapsuleCollider>(checkpoint));
  EXPECT_FALSE(On(marker));
  EXPECT_TRUE(On(effect));
  // One frame short of three seconds the checkpoint must still be there and with the next it must
  // be gone, which pins the delay to a single frame.
  Seconds(3 - kFrame);
  EXPECT_TRUE(checkpoint);
  Frames(1);
  EXPECT_FALSE(checkpoint);
  // A child goes together with its checkpoint.
  EXPECT_FALSE(effect);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SmallComponents, CheckpointIgnoresEveryOtherTag) {
  auto checkpoint = Checkpoint();
  // The tag "player" shows that upper and lower case count.
  for (const char* tag : {"Untagged", "player", "enter"}) Touch(Visitor(tag), checkpoint);
  Seconds(4);
  EXPECT_TRUE(checkpoint);
  EXPECT_TRUE(Enabled<engine::CapsuleCollider>(checkpoint));
  EXPECT_TRUE(On(marker));
  EXPECT_FALSE(On(effect));
}

TEST_F(SmallComponents, CheckpointWithoutItsEffectStopsAtThatAction) {
  auto checkpoint = Checkpoint();
  // Destroyed a frame ahead, so the reference is already dead when the visitor arrives. The marker
  // is switched off before the effect is touched, hence that step still works.
  engine::GameObject::Destroy(effect);
  Frames(1);
  Touch(Visitor("Player"), checkpoint);
  EXPECT_FALSE(On(marker));
  EXPECT_TRUE(ErrorLogged("NullReferenceException"));
  Seconds(4);
  EXPECT_TRUE(checkpoint);  // the routine ended before its removal
}

TEST_F(SmallComponents, CompletionHiderReactsOnlyToTheExactTag) {
  auto hider = world->CreateObject("hider");
  hider->AddComponent<engine::SphereCollider>()->isTrigger = true;
  hider->AddComponent<game::csDestroyEffect>()->compltPanel = gm().complete_pnl;
  gm().complete_pnl->SetActive(true);
  Frames(1);
  // Neither a different case nor the player's tag may hide the panel.
  Touch(Visitor("Enter"), hider);
  Touch(Visitor("Player"), hider);
  EXPECT_TRUE(On(gm().complete_pnl));
  Touch(Visitor("enter"), hider);
  EXPECT_FALSE(On(gm().complete_pnl));
  EXPECT_TRUE(hider);
}

TEST_F(SmallComponents, CompletionHiderGoesOnXZOrC) {
  for (auto key : {engine::Key::X, engine::Key::Z, engine::Key::C}) {
    auto hider = world->CreateObject("hider");
    hider->AddComponent<game::csDestroyEffect>();
    Frames(5);
    // A key outside the three does nothing, and holding it must not stop the right key from
    // working.
    world->input().Press(engine::Key::A);
    Frames(2);
    EXPECT_TRUE(hider);
    world->input().Press(key);
    Frames(1);
    EXPECT_FALSE(hider) << engine::KeyName(key);
    // Released so that the next round starts with no key down.
    world->input().Release(key);
    world->input().Release(engine::Key::A);
  }
}

TEST_F(SmallComponents, CoinLabelsFollowTheStoreEveryFrame) {
  auto display = world->CreateObject("coins")->AddComponent<game::coins>();
  display->totalcoins = world->CreateObject("total")->AddComponent<engine::Text>();
  display->failcins = world->CreateObject("fail")->AddComponent<engine::Text>();
  Frames(1);
  EXPECT_EQ(display->totalcoins->text, "0");
  EXPECT_EQ(display->failcins->text, "0");
  engine::Prefs::SetInt("coinss", 1400);
  Frames(1);
  EXPECT_EQ(display->totalcoins->text, "1400");
  EXPECT_EQ(display->failcins->text, "1400");
  // A negative amount is shown as it is and not raised to zero.
  engine::Prefs::SetInt("coinss", -200);
  Frames(1);
  EXPECT_EQ(display->failcins->text, "-200");
}

TEST_F(SmallComponents, CoinDisplayWithoutALabelFailsEveryFrame) {
  auto display = world->CreateObject("coins")->AddComponent<game::coins>();
  display->failcins = world->CreateObject("fail")->AddComponent<engine::Text>();
  Frames(3);
  // One error per frame: a failed update does not stop the component from being updated again.
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_EQ(display->failcins->text, "");  // the frame's update ends at the missing label
}

}  // namespace
}  // namespace leveltest
