// Transforms: Euler angles in degrees, parents, rotation about local axes.
#include <gtest/gtest.h>

#include "probe.h"

using namespace engine;

namespace {
void ExpectVec(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3);
  EXPECT_NEAR(actual.y, expected.y, 1e-3);
  EXPECT_NEAR(actual.z, expected.z, 1e-3);
}
}  // namespace

TEST(TransformTest, EulerAnglesReadBackInTheHalfOpenRange) {
  World world;
  auto o = world.CreateObject("Arm");
  struct Case {
    glm::vec3 set, read;
  };
  for (auto [set, read] : {Case{{30, 0, 0}, {30, 0, 0}}, Case{{-95, 0, 0}, {-95, 0, 0}}, Case{{0, 270, 0}, {0, -90, 0}},
                           Case{{0, -180, 0}, {0, 180, 0}}, Case{{10, 20, 30}, {10, 20, 30}}}) {
    o->transform().SetLocalEulerAngles(set);
    ExpectVec(o->transform().localEulerAngles(), read);
  }
  o->transform().SetLocalEulerAngles({0, 0, 0});
  o->transform().Rotate({0, 1, 0}, 20);
  o->transform().Rotate({0, 1, 0}, -50);
  ExpectVec(o->transform().localEulerAngles(), {0, -30, 0});
}

TEST(TransformTest, ChildrenFollowTheirParentAndKeepTheirPoseWhenMoved) {
  World world;
  auto parent = world.CreateObject("Parent");
  auto child = world.CreateObject("Child", parent.get());
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  child->transform().SetLocalPosition({0, 0, 1});
  ExpectVec(child->transform().position(), {11, 0, 0});
  child->SetParent(nullptr);
  ExpectVec(child->transform().position(), {11, 0, 0});
  ExpectVec(child->transform().localEulerAngles(), {0, 90, 0});
}

// World poses are cached: every way of moving an ancestor must reach the cached descendants,
// including a read in between that leaves the chain clean.
TEST(TransformTest, CachedWorldPosesFollowEveryChangeAboveThem) {
  World world;
  auto root = world.CreateObject("Root");
  auto middle = world.CreateObject("Middle", root.get());
  auto leaf = world.CreateObject("Leaf", middle.get());
  leaf->transform().SetLocalPosition({0, 0, 1});
  Transform& t = leaf->transform();
  ExpectVec(t.position(), {0, 0, 1});

  root->transform().SetLocalPosition({5, 0, 0});
  ExpectVec(t.position(), {5, 0, 1});
  middle->transform().SetLocalEulerAngles({0, 90, 0});
  ExpectVec(t.position(), {6, 0, 0});
  root->transform().SetLocalScale({2, 2, 2});
  ExpectVec(t.position(), {7, 0, 0});
  root->transform().RotateAboutUnitAxis({0, 1, 0}, -90);
  ExpectVec(t.position(), {5, 0, 2});
  EXPECT_NEAR(glm::angle(t.rotation()), 0.0f, 1e-3);

  // Moved under another parent without keeping its pose: it takes the new parent's.
  auto other = world.CreateObject("Other");
  other->transform().SetPosition({0, 10, 0});
  leaf->SetParent(other.get(), /*worldPositionStays=*/false);
  ExpectVec(t.position(), {0, 10, 1});
  other->transform().Translate({1, 0, 0}, Space::World);
  ExpectVec(t.position(), {1, 10, 1});
}

// The physics sync skips colliders whose pose version it has seen: the version must move for
// a change anywhere above, and stay put when nothing moved.
TEST(TransformTest, PoseVersionMovesOnlyWhenThePoseMayHaveChanged) {
  World world;
  auto root = world.CreateObject("Root");
  auto leaf = world.CreateObject("Leaf", root.get());
  const Transform& t = leaf->transform();
  (void)t.position();
  auto seen = t.poseVersion();
  (void)t.position();
  EXPECT_EQ(t.poseVersion(), seen);
  root->transform().SetLocalPosition({1, 0, 0});
  EXPECT_NE(t.poseVersion(), seen);
  seen = t.poseVersion();
  (void)t.rotation();
  root->transform().SetLocalEulerAngles({0, 45, 0});
  EXPECT_NE(t.poseVersion(), seen);
}
