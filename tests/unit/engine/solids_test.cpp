// Questions about solids and cameras that the `camera inside` and `camera sees` checks and the
// follow camera's pull-in ask.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/solids.h"

using namespace engine;

namespace {

Ref<GameObject> Wall(World& world, const char* name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
  auto wall = world.CreateObject(name);
  wall->transform().SetPosition(position);
  auto box = wall->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return wall;
}

}  // namespace

TEST(SolidsTest, PointsAndSegmentsMeetSolidsButNotTriggersOrSwitchedOffOnes) {
  World world;
  world.Launch();
  auto wall = Wall(world, "Wall", {0, 0, 10}, {10, 10, 2});
  Wall(world, "Zone", {0, 0, 5}, {10, 10, 2}, /*trigger=*/true);
  auto ball = world.CreateObject("Ball");
  ball->transform().SetPosition({0, 0, 20});
  ball->transform().SetLocalScale({2, 2, 2});
  ball->AddComponent<SphereCollider>()->radius = 1;  // radius 2 once scaled

  EXPECT_EQ(SolidContaining(world, {0, 0, 10.9f}), wall->GetComponent<BoxCollider>().get());
  EXPECT_EQ(SolidContaining(world, {0, 0, 5}), nullptr);  // the trigger zone is no solid
  EXPECT_NE(SolidContaining(world, {0, 1.9f, 20}), nullptr);

  auto hit = FirstSolidOnSegment(world, {0, 0, 0}, {0, 0, 30});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "Wall");
  EXPECT_NEAR(hit->fraction, 9.0f / 30.0f, 1e-4);
  // Skipping the wall finds the ball behind it; a segment starting inside the wall is not blocked by it.
  hit = FirstSolidOnSegment(world, {0, 0, 0}, {0, 0, 30},
                            [](const Collider& c) { return c.gameObject().name() == "Wall"; });
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->fraction, 18.0f / 30.0f, 1e-4);
  EXPECT_EQ(FirstSolidOnSegment(world, {0, 0, 10}, {0, 0, 15}), std::nullopt);

  wall->SetActive(false);
  EXPECT_EQ(SolidContaining(world, {0, 0, 10}), nullptr);
  EXPECT_EQ(FirstSolidOnSegment(world, {0, 0, 0}, {0, 0, 15}), std::nullopt);
}

TEST(SolidsTest, TheActiveCameraIsTheDeepestOneSwitchedOnAndSeesAlongItsZ) {
  World world;
  world.Launch();
  auto low = world.CreateObject("Low")->AddComponent<Camera>();
  auto high = world.CreateObject("High")->AddComponent<Camera>();
  low->depth = 1;
  high->depth = 5;
  EXPECT_EQ(Camera::Active(world), high.get());
  high->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Active(world), low.get());
  low->SetEnabled(false);
  EXPECT_EQ(Camera::Active(world), nullptr);

  low->fieldOfView = 60;
  EXPECT_TRUE(low->InView({0, 0, 10}, 16.0f / 9));
  EXPECT_FALSE(low->InView({0, 0, -10}, 16.0f / 9));  // behind
  EXPECT_FALSE(low->InView({0, 7, 10}, 16.0f / 9));   // above a 60 degree view
  EXPECT_TRUE(low->InView({8, 0, 10}, 16.0f / 9));    // wide screens see further to the side
  EXPECT_FALSE(low->InView({8, 0, 10}, 4.0f / 3));

  auto bounds = WorldBounds(world.CreateObject("Nothing").checked());
  EXPECT_FALSE(bounds);
  // An effect with no mesh is framed by where its particles start.
  auto effect = world.CreateObject("Effect");
  effect->transform().SetPosition({0, 5, 0});
  effect->AddComponent<ParticleSystem>()->radius = 2;
  bounds = WorldBounds(*effect);
  ASSERT_TRUE(bounds);
  EXPECT_EQ(bounds->min, glm::vec3(-2, 3, -2));
  EXPECT_EQ(bounds->max, glm::vec3(2, 7, 2));
}
