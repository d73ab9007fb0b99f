/*
 * Tests points and line segments against box, sphere and capsule colliders, and gathers the
 * world-axis-aligned bounds of an object and its children. Boxes are tested in their own frame
 * through the inverse of their matrix; spheres and capsules are turned into world-space centres
 * and radii first. Both collider queries walk the world's enabled colliders, drop those IsSolid
 * refuses and hand the rest to the test for their shape. The bounds walk is separate and counts
 * triggers too. No state is kept here between calls.
 */
#include "solids.h"

#include <algorithm>
#include <cmath>

#include "effects.h"
#include "physics.h"
#include "renderer.h"
#include "transform.h"
#include "world.h"

namespace engine {
namespace {

// The lengths of the matrix's three axis columns, one per local axis; a mirrored axis comes out
// positive. Callers pick the largest they need themselves.
glm::vec3 MaxAbsScale(const glm::mat4& m) {
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

bool IsSolid(const Collider& c) { return !c.isTrigger && c.isActiveAndEnabled() && !c.gameObject().destroyRequested(); }

// A capsule in world space: the segment between its caps' centres, and its radius.
struct Segment {
  glm::vec3 a, b;
  float radius;
};

Segment CapsuleInWorld(const CapsuleCollider& capsule) {
  const glm::mat4& m = capsule.transform().localToWorld();
  glm::vec3 scale = MaxAbsScale(m);
  int axis = std::clamp(capsule.direction, 0, 2);
  // The radius follows the larger scale of the two axes across the capsule, so the cross-section
  // stays round under uneven scale.
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  float radius = std::fabs(capsule.radius) * across;
  // The height includes both caps, so the radius comes off each half: height 2 and radius 0.5 at
  // scale 1 leave 0.5. A capsule shorter than its own width stops at 0 and acts as a sphere.
  float half = std::max(std::fabs(capsule.height) * scale[axis] * 0.5f - radius, 0.0f);
  glm::vec3 centre = glm::vec3(m * glm::vec4(capsule.center, 1.0f));
  glm::vec3 along = glm::normalize(glm::vec3(m[axis])) * half;
  return {centre - along, centre + along, radius};
}

float DistanceToSegment(glm::vec3 p, const Segment& s) {
  glm::vec3 ab = s.b - s.a;
  float len2 = glm::dot(ab, ab);
  // A segment of no length, as a sphere-like capsule gives, is measured from its single point
  // instead of dividing by zero.
  float t = len2 > 0 ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (s.a + ab * t));
}

// A box's tests take the inverse of its transform, worked out once for both tests of a segment.
bool BoxContains(const Collider& c, const glm::mat4& inverse, glm::vec3 point) {
  glm::vec3 local = glm::vec3(inverse * glm::vec4(point, 1.0f)) - c.center;
  glm::vec3 half = glm::abs(static_cast<const BoxCollider&>(c).size) * 0.5f;
  return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z;
}

// An affine map keeps fractions along a segment: the slab test runs in the box's own frame.
std::optional<float> EnterBox(const Collider& c, const glm::mat4& inverse, glm::vec3 from, glm::vec3 to) {
  glm::vec3 a = glm::vec3(inverse * glm::vec4(from, 1.0f)) - c.center;
  glm::vec3 b = glm::vec3(inverse * glm::vec4(to, 1.0f)) - c.center;
  glm::vec3 half = glm::abs(static_cast<const BoxCollider&>(c).size) * 0.5f;
  // Starting from 0 and 1 limits the answer to the segment itself; a start inside the box
  // therefore gives 0.
  float enter = 0, exit = 1;
  for (int i = 0; i < 3; ++i) {
    float d = b[i] - a[i];
    // Parallel to this pair of faces: the segment misses if it lies outside them, otherwise this
    // axis sets no limit.
    if (std::fabs(d) < 1e-9f) {
      if (std::fabs(a[i]) > half[i]) return std::nullopt;
      continue;
    }
    // With half 1, a = -3 and b = 1, d is 4, so the faces are crossed at 0.5 and 1.
    float t0 = (-half[i] - a[i]) / d, t1 = (half[i] - a[i]) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return std::nullopt;
  }
  return enter;
}

bool Contains(const Collider& c, glm::vec3 point) {
  const glm::mat4& m = c.transform().localToWorld();
  switch (c.shape()) {
    case ColliderShape::Box:
      return BoxContains(c, glm::inverse(m), point);
    case ColliderShape::Sphere: {
      glm::vec3 scale = MaxAbsScale(m);
      float radius = std::fabs(static_cast<const SphereCollider&>(c).radius) * std::max({scale.x, scale.y, scale.z});
      return glm::length(point - glm::vec3(m * glm::vec4(c.center, 1.0f))) <= radius;
    }
    case ColliderShape::Capsule: {
      Segment s = CapsuleInWorld(static_cast<const CapsuleCollider&>(c));
      return DistanceToSegment(point, s) <= s.radius;
    }
  }
  return false;
}

// Where the segment enters a sphere, as a fraction; none when it misses.
std::optional<float> EnterSphere(glm::vec3 from, glm::vec3 to, glm::vec3 centre, float radius) {
  glm::vec3 d = to - from, f = from - centre;
  float a = glm::dot(d, d), b = 2 * glm::dot(f, d), c = glm::dot(f, f) - radius * radius;
  float disc = b * b - 4 * a * c;
  // A zero-length segment has a = 0 and must leave before the division below.
  if (a <= 0 || disc < 0) return std::nullopt;
  // Only the nearer root is taken, so a start inside the sphere gives a negative t and no entry.
  // From x = -3 to x = 1 past a unit sphere at the origin: a = 16, b = -24, c = 8, disc = 64, t =
  // 0.5.
  float t = (-b - std::sqrt(disc)) / (2 * a);
  if (t < 0 || t > 1) return std::nullopt;
  return t;
}

std::optional<float> Enter(const Collider& c, glm::vec3 from, glm::vec3 to) {
  const glm::mat4& m = c.transform().localToWorld();
  switch (c.shape()) {
    case ColliderShape::Box:
      return EnterBox(c, glm::inverse(m), from, to);
    case ColliderShape::Sphere: {
      glm::vec3 scale = MaxAbsScale(m);
      float radius = std::fabs(static_cast<const SphereCollider&>(c).radius) * std::max({scale.x, scale.y, scale.z});
      return EnterSphere(from, to, glm::vec3(m * glm::vec4(c.center, 1.0f)), radius);
    }
    case ColliderShape::Capsule: {
      // Close enough for lines of sight: the nearer of the two cap spheres and a sampled middle.
      Segment s = CapsuleInWorld(static_cast<const CapsuleCollider&>(c));
      std::optional<float> best;
      constexpr int kSamples = 8;
      // Steps 0 and 8 fall on the segment's ends, so both caps are exact. Every sphere lies within
      // the capsule, so the fraction found is never earlier than the true entry.
      for (int i = 0; i <= kSamples; ++i) {
        glm::vec3 centre = s.a + (s.b - s.a) * (static_cast<float>(i) / kSamples);
        if (auto t = EnterSphere(from, to, centre, s.radius); t && (!best || *t < *best)) best = t;
      }
      return best;
    }
  }
  return std::nullopt;
}

void Grow(std::optional<Bounds>& bounds, const glm::mat4& m, glm::vec3 centre, glm::vec3 size) {
  glm::vec3 half = glm::abs(size) * 0.5f;
  // Each bit of the number picks a side on one axis: corner 5 is +x, -y, +z. All eight are
  // transformed because a rotation can make any of them the outermost.
  for (int corner = 0; corner < 8; ++corner) {
    glm::vec3 local =
        centre + glm::vec3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z);
    glm::vec3 p = glm::vec3(m * glm::vec4(local, 1.0f));
    // The first point seeds the box; growing a default Bounds would pull in the world origin.
    if (!bounds) bounds = Bounds{p, p};
    bounds->min = glm::min(bounds->min, p);
    bounds->max = glm::max(bounds->max, p);
  }
}

void GrowByObject(std::optional<Bounds>& bounds, const GameObject& object) {
  // An inactive object ends the walk here, its children included.
  if (!object.activeInHierarchy()) return;
  const glm::mat4& m = object.transform().localToWorld();
  for (auto& component : object.components()) {
    if (auto* mesh = dynamic_cast<const MeshRenderer*>(component.get()); mesh && mesh->enabled()) {
      Grow(bounds, m, glm::vec3(0.0f),
           mesh->primitive == Primitive::Plane ? glm::vec3(mesh->size.x, 0, mesh->size.z) : mesh->size);
    } else if (auto* box = dynamic_cast<const BoxCollider*>(component.get()); box && box->enabled()) {
      Grow(bounds, m, box->center, box->size);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(component.get()); sphere && sphere->enabled()) {
      Grow(bounds, m, sphere->center, glm::vec3(sphere->radius * 2));
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(component.get()); capsule && capsule->enabled()) {
      glm::vec3 size(capsule->radius * 2);
      // Radius 0.5, height 2 and direction 1 give a box of 1, 2, 1.
      size[std::clamp(capsule->direction, 0, 2)] = capsule->height;
      Grow(bounds, m, capsule->center, size);
    } else if (auto* particles = dynamic_cast<const ParticleSystem*>(component.get());
               particles && particles->enabled()) {
      // Where its particles start: an effect with no mesh can still be framed by a shot.
      Grow(bounds, m, glm::vec3(0.0f), glm::vec3(particles->radius * 2));
    }
  }
  for (auto& child : object.children()) GrowByObject(bounds, *child);
}

}  // namespace

// Returns the first match in the world's collider order, not the nearest, when several solids
// overlap at the point.
Collider* SolidContaining(const World& world, glm::vec3 point) {
  for (Collider* c : world.enabledColliders())
    if (IsSolid(*c) && Contains(*c, point)) return c;
  return nullptr;
}

std::optional<SolidHit> FirstSolidOnSegment(const World& world, glm::vec3 from, glm::vec3 to,
                                            const std::function<bool(const Collider&)>& skip) {
  std::optional<SolidHit> best;
  for (Collider* c : world.enabledColliders()) {
    // An empty skip function tests false, so the default argument leaves nothing out.
    if (!IsSolid(*c) || (skip && skip(*c))) continue;
    std::optional<float> t;
    if (c->shape() == ColliderShape::Box) {
      glm::mat4 inverse = glm::inverse(c->transform().localToWorld());
      // This has to come before EnterBox, which would report fraction 0 for a box around the start
      // and beat every other hit.
      if (BoxContains(*c, inverse, from)) continue;
      t = EnterBox(*c, inverse, from, to);
    } else {
      if (Contains(*c, from)) continue;
      t = Enter(*c, from, to);
    }
    // The strict comparison keeps the earlier collider in the list when two are entered at the
    // same fraction.
    if (t && (!best || *t < best->fraction)) best = SolidHit{c, *t};
  }
  return best;
}

std::optional<Bounds> WorldBounds(const GameObject& object) {
  std::optional<Bounds> bounds;
  GrowByObject(bounds, object);
  return bounds;
}

}  // namespace engine
