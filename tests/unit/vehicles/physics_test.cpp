// The physics backend: falling and resting on colliders of each shape, drag as a brake,
// teleports by game code, and trigger contacts delivered once to both objects.
#include <cmath>

#include "platform/engine/memory_use.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

using PhysicsTest = WorldTest;

// Runs small scenes through the physics backend and compares where bodies end up, how fast they
// move and which contacts they report. Build places the objects, Seconds and Steps advance the
// world in steps of 0.02 s, and the tests then read the transforms and rigid bodies. Contacts are
// read from probes whose lists are compared whole, so a missing, repeated or unexpected callback
// fails. Later tests also follow the memory counted for the physics world and a contact that
// reaches the object of a parent body.
TEST_F(PhysicsTest, BodiesOfEachShapeFallAndRestOnTheGround) {
  Ref<GameObject> box, ball, pill;
  Build([&](engine::World& w) {
    Ground(w);
    // The shapes are placed 4 m apart along x, so they do not touch each other on the way down.
    box = Object(w, "box", {0, 3, 0});
    box->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    Body(box);
    ball = Object(w, "ball", {4, 5, 0});
    ball->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    Body(ball);
    pill = Object(w, "pill", {8, 4, 0});
    auto capsule = pill->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 2.0f;  // caps included: 2 m tall standing up
    Body(pill);
  });
  Seconds(0.2);
  EXPECT_LT(box->transform().position().y, 3.0f) << "gravity pulls";
  Seconds(4);
  // At rest a centre lies half the shape's height above the ground at y = 0: 1 / 2 for the box,
  // the radius 0.5 for the ball and 2 / 2 = 1 for the capsule.
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.06f);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.06f);
  EXPECT_NEAR(pill->transform().position().y, 1.0f, 0.08f);
  EXPECT_NEAR(box->GetComponent<engine::Rigidbody>()->velocity.y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, DragKeepsItsShareOfTheSpeedEachStep) {
  // Without gravity or contact only drag acts: each step keeps 1 / (1 + drag * dt) of the speed.
  const float drags[] = {0.01f, 1.0f, 2.0f, 5.0f};
  std::vector<Ref<engine::Rigidbody>> bodies;
  Build([&](engine::World& w) {
    for (int i = 0; i < 4; ++i) {
      // Placed 10 m apart in height with no ground, so the bodies never meet and drag alone
      // changes their speed.
      auto o = Object(w, std::string(1, static_cast<char>('a' + i)), {0, 10.0f * i, 0});
      o->AddComponent<engine::SphereCollider>();
      auto body = Body(o);
      body->useGravity = false;
      body->drag = drags[i];
      body->velocity = {10, 0, 0};
      bodies.push_back(body);
    }
  });
  Seconds(1);
  // Larger than any real speed, so the first body passes the comparison. The check relies on the
  // drags being listed in rising order.
  float previous = 1e9f;
  for (int i = 0; i < 4; ++i) {
    // One second is 50 steps. Drag 2 keeps 1 / 1.04 a step, which leaves about 1.41 of 10 after
    // 50; one step more or less changes that by only 0.05, well inside the tolerance of 0.2.
    float expected = 10.0f * std::pow(engine::physics::DragFactorPerStep(drags[i], 0.02f), 50.0f);
    float speed = bodies[i]->velocity.x;
    EXPECT_NEAR(speed, expected, 0.02f * 10.0f) << "drag " << drags[i];
    EXPECT_LT(speed, previous) << "more drag, slower";
    previous = speed;
  }
  EXPECT_GT(bodies[0]->velocity.x, 9.8f);
  EXPECT_LT(bodies[3]->velocity.x, 0.2f) << "drag 5 all but stops it within a second";
}

TEST_F(PhysicsTest, GameCodeTeleportsAndSetsVelocity) {
  Ref<GameObject> box;
  Build([&](engine::World& w) {
    box = Object(w, "box", {0, 0, 0});
    box->AddComponent<engine::BoxCollider>();
    Body(box)->useGravity = false;
  });
  // The body is simulated at the origin first, so the new position has to override a state the
  // backend already holds.
  Steps(2);
  box->transform().SetPosition({20, 5, -3});
  box->GetComponent<engine::Rigidbody>()->velocity = {0, 0, 2};
  Seconds(1);
  glm::vec3 p = box->transform().position();
  EXPECT_NEAR(p.x, 20.0f, 1e-3f);
  EXPECT_NEAR(p.y, 5.0f, 1e-3f);
  // From z = -3, one second at 2 m/s leads to -1. Had the backend written its old pose back over
  // the transform, x and y would fail as well.
  EXPECT_NEAR(p.z, -1.0f, 0.05f) << "moved on from the new place at the new velocity";
}

TEST_F(PhysicsTest, NothingMovesWhileTheTimeScaleIsZero) {
  Ref<GameObject> box;
  Build([&](engine::World& w) {
    box = Object(w, "box", {0, 10, 0});
    box->AddComponent<engine::BoxCollider>();
    Body(box);
  });
  engine::Time::SetTimeScale(0);
  Seconds(1);
  // The comparison is exact, so even a single step of gravity would fail it.
  EXPECT_EQ(box->transform().position().y, 10.0f);
  engine::Time::SetTimeScale(1);
  Seconds(0.5);
  EXPECT_LT(box->transform().position().y, 10.0f);
}

// A dynamic body slides through a trigger zone on a frictionless path (no gravity).
class TriggerTest : public WorldTest {
 protected:
  // The zone is 2 m wide around x = 5 and the mover's radius is 0.25 m, so they touch while the
  // mover's centre is between x = 3.75 and 6.25. Only the mover has a rigid body; the zone is a
  // bare trigger collider. Both carry a probe, so each side of a contact can be checked.
  void Make(glm::vec3 velocity, bool zoneEnabled = true) {
    Build([&](engine::World& w) {
      zone = Object(w, "zone", {5, 0, 0});
      auto box = zone->AddComponent<engine::BoxCollider>();
      box->isTrigger = true;
      box->size = {2, 2, 2};
      box->SetEnabled(zoneEnabled);
      zoneProbe = zone->AddComponent<ContactProbe>();
      mover = Object(w, "mover", {0, 0, 0});
      mover->AddComponent<engine::SphereCollider>()->radius = 0.25f;
      auto body = Body(mover);
      body->useGravity = false;
      body->velocity = velocity;
      moverProbe = mover->AddComponent<ContactProbe>();
    });
  }
  Ref<GameObject> zone, mover;
  Ref<ContactProbe> zoneProbe, moverProbe;
};

TEST_F(TriggerTest, EnterAndExitReachBothObjectsOnce) {
  Make({5, 0, 0});  // touches the zone (x 4..6) from 0.75 s to 1.3 s
  // After one second the mover is near x = 5, inside the zone. It has been touching for several
  // steps, yet each side may have heard only one enter.
  Seconds(1);
  EXPECT_EQ(moverProbe->heard, (std::vector<std::string>{"enter:zone"}));
  EXPECT_EQ(zoneProbe->heard, (std::vector<std::string>{"enter:mover"}));
  Seconds(1);
  EXPECT_EQ(moverProbe->heard, (std::vector<std::string>{"enter:zone", "exit:zone"}));
  EXPECT_EQ(zoneProbe->heard, (std::vector<std::string>{"enter:mover", "exit:mover"}));
}

TEST_F(TriggerTest, ADisabledTriggerHearsNothing) {
  Make({5, 0, 0}, false);
  // Long enough for the mover to pass right through the zone's place, to about x = 10.
  Seconds(2);
  EXPECT_TRUE(moverProbe->heard.empty());
  EXPECT_TRUE(zoneProbe->heard.empty());
}

TEST_F(TriggerTest, DisablingOrDestroyingEndsAContactWithoutAnExit) {
  Make({1, 0, 0});  // enters after about 3.75 s and stays a while
  Seconds(4.5);
  // An ASSERT, because the rest of the test means nothing unless the mover is inside the zone now,
  // at about x = 4.5.
  ASSERT_EQ(moverProbe->heard, (std::vector<std::string>{"enter:zone"}));
  zone->GetComponent<engine::Collider>()->SetEnabled(false);
  Seconds(0.5);
  EXPECT_EQ(moverProbe->heard, (std::vector<std::string>{"enter:zone"}));
  // Switched on again while still inside: a new contact.
  zone->GetComponent<engine::Collider>()->SetEnabled(true);
  Seconds(0.1);
  EXPECT_EQ(moverProbe->heard, (std::vector<std::string>{"enter:zone", "enter:zone"}));
  GameObject::Destroy(zone);
  // At 1 m/s the mover goes from about x = 5.1 to 8.1, beyond where the zone ended, so a contact
  // still remembered would have produced an exit by now.
  Seconds(3);
  EXPECT_EQ(moverProbe->heard, (std::vector<std::string>{"enter:zone", "enter:zone"}));
}

TEST_F(TriggerTest, ACallbackThatDestroysTheZoneStopsFurtherContacts) {
  // As the level triggers do: the zone is destroyed on first contact, within that step.
  struct Consumer : engine::Component {
    int entered = 0;
    // The other object is destroyed while its contact is being delivered, so the backend must not
    // report that contact again or follow it with an exit.
    void OnTriggerEnter(engine::Collider& other) override {
      ++entered;
      GameObject::Destroy(Ref<GameObject>(&other.gameObject()));
    }
  };
  Ref<Consumer> consumer;
  Make({5, 0, 0});
  // Added after the probe and well before the contact at 0.75 s; both components on the mover hear
  // the same enter.
  consumer = mover->AddComponent<Consumer>();
  Seconds(2);
  EXPECT_EQ(consumer->entered, 1);
  // A Ref to a destroyed object tests false, which shows that the zone is really gone.
  EXPECT_FALSE(zone);
  EXPECT_EQ(moverProbe->heard, (std::vector<std::string>{"enter:zone"}));
}

// Both colliders are triggers and only the bucket has a body, a kinematic one. Setting its
// transform has to be enough for the backend to find the overlap.
TEST_F(PhysicsTest, AKinematicBodyMovedByGameCodeMeetsAStaticTrigger) {
  Ref<GameObject> arm, zone;
  Ref<ContactProbe> probe;
  Build([&](engine::World& w) {
    zone = Object(w, "pick", {0, 3, 0});
    auto box = zone->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    arm = Object(w, "bucket", {0, 0, 0});
    arm->AddComponent<engine::SphereCollider>()->isTrigger = true;
    Body(arm)->isKinematic = true;
    probe = arm->AddComponent<ContactProbe>();
  });
  Seconds(0.5);
  EXPECT_TRUE(probe->heard.empty());
  arm->transform().SetPosition({0, 3, 0});
  Steps(3);
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"enter:pick"}));
  // Exact equality also shows that gravity does not act on the kinematic body.
  EXPECT_EQ(arm->transform().position().y, 3.0f) << "kinematic bodies are posed by game code only";
}

TEST_F(PhysicsTest, StaticTriggersDoNotHearTheStaticGround) {
  Ref<ContactProbe> probe;
  Build([&](engine::World& w) {
    Ground(w);
    // The zone sits in the ground's surface, so the two overlap from the start, but it has no
    // rigid body and must report nothing.
    auto zone = Object(w, "zone", {0, 0, 0});
    zone->AddComponent<engine::BoxCollider>()->isTrigger = true;
    probe = zone->AddComponent<ContactProbe>();
  });
  Seconds(0.5);
  EXPECT_TRUE(probe->heard.empty());
}

// The memory report's figure for the physics world: what Bullet holds grows with the bodies and
// falls back once they are gone (every block it frees was counted when it was made).
long long PhysicsBytes() {
  // The owner text has to match the report's label exactly; the first matching heap entry is
  // returned.
  for (const engine::MemoryFigure& f : engine::MemoryUse())
    if (f.kind == engine::MemoryKind::Heap && f.owner == "physics (Bullet)") return f.bytes;
  // Negative, so that a report without a physics entry differs from one that counts 0 bytes.
  return -1;
}

TEST_F(PhysicsTest, TheMemoryReportCountsWhatTheWorldHolds) {
  std::vector<Ref<GameObject>> boxes;
  Build([&](engine::World& w) { Ground(w); });
  Seconds(0.1);
  long long empty = PhysicsBytes();
  ASSERT_GT(empty, 0) << "the world's own pools and structures";
  // The boxes are added to the running world outside Build, 2 m apart and 1 m wide, so they do not
  // touch one another.
  for (int i = 0; i < 40; ++i) {
    auto box = Object(*world, "box" + std::to_string(i), {2.0f * static_cast<float>(i), 2, 0});
    box->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    Body(box);
    boxes.push_back(box);
  }
  Seconds(1);
  long long full = PhysicsBytes();
  // At least 500 bytes a box, 20000 in all. It is a lower bound, so the exact size of a body does
  // not matter.
  EXPECT_GT(full, empty + 40 * 500) << "each body, its shape and its broadphase entry";
  for (const auto& box : boxes) GameObject::Destroy(box);
  Seconds(0.1);
  // Asks for a drop of the same 20000 bytes and not for a return to the empty figure.
  EXPECT_LT(PhysicsBytes(), full - 40 * 500);
  // The world goes before the fixture's teardown, which therefore has to accept a null world.
  world.reset();
  EXPECT_EQ(PhysicsBytes(), -1) << "no world, no figure";
}

}  // namespace
}  // namespace vehicletest

namespace vehicletest {
namespace {

TEST_F(PhysicsTest, AChildColliderOfABodyAlsoReachesTheBodysObject) {
  // The excavator's controller sits on the machine; its bucket, a child, meets the loading point.
  Ref<ContactProbe> machine, bucket;
  Ref<GameObject> arm;
  Build([&](engine::World& w) {
    auto zone = Object(w, "pick", {0, 3, 6});
    zone->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto root = Object(w, "machine");
    // The only rigid body is on the root. The bucket's collider belongs to it as a child, which is
    // why the machine's probe is expected to hear the contact too.
    Body(root)->isKinematic = true;
    machine = root->AddComponent<ContactProbe>();
    arm = Object(w, "bucket", {0, 3, 0}, root);
    arm->AddComponent<engine::SphereCollider>()->isTrigger = true;
    bucket = arm->AddComponent<ContactProbe>();
  });
  // The root stands at the origin, so this local position is also the world position of the
  // loading point. Until now the bucket was 6 m away, and so one enter on each probe is expected.
  arm->transform().SetLocalPosition({0, 3, 6});
  Steps(2);
  EXPECT_EQ(bucket->heard, (std::vector<std::string>{"enter:pick"}));
  EXPECT_EQ(machine->heard, (std::vector<std::string>{"enter:pick"}));
}

}  // namespace
}  // namespace vehicletest
