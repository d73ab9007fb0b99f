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
