// The physics backend on Bullet. The engine's components stay the truth the game reads and
// writes: each step copies what game code changed (teleports, kinematic poses, velocities,
// forces, drag) into the simulation, advances it by one fixed step, copies the moving bodies
// back, and turns the step's trigger overlaps into enter and exit calls.
//
// Determinism: every list is kept in creation order and contacts are delivered sorted by the
// colliders' creation numbers, so the same scene and inputs give the same run, byte for byte.
#include "platform/physics/bullet_physics.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/memory_use.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace engine::physics {

float DragFactorPerStep(float drag, float dt) { return 1.0f / (1.0f + std::max(drag, 0.0f) * dt); }

namespace {

btVector3 Bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat Glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const Pose&) const = default;
};

Pose WorldPose(const Transform& t) { return {t.position(), t.rotation()}; }

glm::vec3 WorldScale(const GameObject& object) {
  glm::vec3 scale = glm::abs(object.transform().localScale());
  for (auto parent = object.parent(); parent; parent = parent->parent())
    scale *= glm::abs(parent->transform().localScale());
  return scale;
}

// Bullet damps as v' = v * (1 - d)^dt; choose d so one step removes what the platform's drag does.
float BulletDamping(float drag, float dt) {
  if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
  float d = 1.0f - std::pow(DragFactorPerStep(drag, dt), 1.0f / dt);
  return std::clamp(d, 0.0f, 1.0f);
}

bool DestroyPending(const GameObject& object) {
  if (object.destroyRequested() || object.destroyed()) return true;
  for (auto parent = object.parent(); parent; parent = parent->parent())
    if (parent->destroyRequested()) return true;
  return false;
}

// Collision groups: who can touch whom. Static and kinematic solids never meet each other, and
// a trigger only counts against something that has a rigid body (a moving thing entered it).
enum Group : int {
  kStatic = 1 << 6,
  kDynamic = 1 << 7,
  kKinematic = 1 << 8,
  kStaticTrigger = 1 << 9,
  kBodyTrigger = 1 << 10,
};
constexpr int kAll = kStatic | kDynamic | kKinematic | kStaticTrigger | kBodyTrigger;
int MaskOf(int group) {
  switch (group) {
    case kStatic:
      return kDynamic | kBodyTrigger;
    case kDynamic:
      return kAll;
    case kKinematic:
      return kDynamic | kStaticTrigger | kBodyTrigger;
    case kStaticTrigger:
      return kDynamic | kKinematic | kBodyTrigger;
    default:
      return kAll;
  }
}

enum class Owner { Collider = 1, Body = 2 };

std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, glm::vec3 scale) {
  switch (collider.shape()) {
    case ColliderShape::Box: {
      auto& box = static_cast<const BoxCollider&>(collider);
      glm::vec3 half = glm::max(glm::abs(box.size) * scale * 0.5f, glm::vec3(0.005f));
      return std::make_unique<btBoxShape>(Bt(half));
    }
    case ColliderShape::Sphere: {
      auto& sphere = static_cast<const SphereCollider&>(collider);
      float s = std::max({scale.x, scale.y, scale.z});
      return std::make_unique<btSphereShape>(std::max(std::fabs(sphere.radius) * s, 0.005f));
    }
    case ColliderShape::Capsule: {
      auto& capsule = static_cast<const CapsuleCollider&>(collider);
      int axis = std::clamp(capsule.direction, 0, 2);
      float along = scale[axis];
      float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      float radius = std::max(std::fabs(capsule.radius) * across, 0.005f);
      // The platform's height includes both caps; Bullet's is the straight part only.
      float straight = std::max(std::fabs(capsule.height) * along - 2.0f * radius, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
      return std::make_unique<btCapsuleShape>(radius, straight);
    }
  }
  return std::make_unique<btSphereShape>(0.5f);
}

// Wheel rays see solid things only: never triggers, never the vehicle's own body.
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& f, const btVector3& t, const btCollisionObject* self)
          : ClosestRayResultCallback(f, t), self(self) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        // The ground, the roads and the level's blocks are static boxes: a slab test answers
        // exactly what Bullet's general convex cast would, at a fraction of its cost.
        // A ray that starts inside a box is left to Bullet.
        if (object->isStaticObject() && object->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE)
          return !HitBox(*object);
        return true;
      }
      // The nearest static box the ray meets, found by the slab test; false when the ray starts
      // inside the box.
      bool HitBox(const btCollisionObject& object) const {
        const auto& shape = static_cast<const btBoxShape&>(*object.getCollisionShape());
        const btTransform& pose = object.getWorldTransform();
        btTransform toLocal = pose.inverse();
        btVector3 half = shape.getHalfExtentsWithMargin();
        btVector3 from = toLocal * m_rayFromWorld;
        if (btOutcode(from, half) == 0) return false;
        btScalar fraction = box.fraction;
        btVector3 inward;  // Bullet's slab test gives the normal of the face pointing into the box
        if (btRayAabb(from, toLocal * m_rayToWorld, -half, half, fraction, inward) && fraction < box.fraction)
          box = {fraction, &object, pose.getBasis() * -inward};
        return true;
      }
      struct BoxHit {
        btScalar fraction = 1;
        const btCollisionObject* object = nullptr;
        btVector3 normal{0, 1, 0};
      };
      mutable BoxHit box;
      const btCollisionObject* self;
    } callback(from, to, &chassis_);
    world_.rayTest(from, to, callback);
    if (callback.box.object && (!callback.hasHit() || callback.box.fraction < callback.m_closestHitFraction)) {
      result.m_hitPointInWorld = from.lerp(to, callback.box.fraction);
      result.m_hitNormalInWorld = callback.box.normal.normalized();
      result.m_distFraction = callback.box.fraction;
      return const_cast<btCollisionObject*>(callback.box.object);
    }
    if (!callback.hasHit()) return nullptr;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
    result.m_distFraction = callback.m_closestHitFraction;
    return const_cast<btCollisionObject*>(callback.m_collisionObject);
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject& chassis_;
};

struct BodyEntry;

struct ColliderEntry {
  Ref<Collider> ref;
  const Collider* key = nullptr;
  unsigned long long id = 0;
  bool trigger = false;
  BodyEntry* body = nullptr;  // the rigid body it belongs to, if any
  std::unique_ptr<btCollisionShape> shape;
  // Static solids and every trigger are objects of their own; solids of a body are children
  // of the body's compound shape.
  std::unique_ptr<btCollisionObject> object;
  Pose lastPose;
  glm::vec3 lastScale{1.0f};
  // What the last sync saw: an object nothing moved since is skipped without reading its pose.
  unsigned long long seenVersion = ~0ull;
  glm::vec3 seenCenter{0.0f};
};

struct VehicleRig {
  Ref<WheelSet> wheels;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
};

struct BodyEntry {
  Ref<Rigidbody> ref;
  const Rigidbody* key = nullptr;
  unsigned long long id = 0;
  std::vector<ColliderEntry*> solids;  // in creation order: the compound's children
  std::vector<ColliderEntry*> triggers;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<VehicleRig> rig;
  bool kinematic = false;
  float mass = 1.0f;
  bool dirty = true;
  Pose lastPose;
  glm::vec3 lastVelocity{0.0f}, lastAngular{0.0f};
};

struct ContactKey {
  unsigned long long a = 0, b = 0;  // creation numbers, a < b
  bool operator==(const ContactKey&) const = default;
  bool operator<(const ContactKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct Contact {
  ContactKey key;
  Ref<Collider> a, b;
};

// Bullet's allocations, counted for the memory report: each block keeps where its allocation
// starts and its size just ahead of it. Installed before the first world is made, so every
// block Bullet frees came from here.
std::atomic<long long> bulletBytes{0};

struct BlockHeader {
  void* start;
  std::size_t size;
};

void* CountedAlloc(std::size_t size, int alignment) {
  std::size_t align = std::max<std::size_t>(static_cast<std::size_t>(alignment), alignof(BlockHeader));
  auto* start = static_cast<unsigned char*>(std::malloc(size + align + sizeof(BlockHeader)));
  if (!start) return nullptr;
  std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(start) + sizeof(BlockHeader) + align - 1) & ~(align - 1);
  auto* block = reinterpret_cast<unsigned char*>(at);
  BlockHeader header{start, size};
  std::memcpy(block - sizeof(BlockHeader), &header, sizeof header);
  bulletBytes += static_cast<long long>(size);
  return block;
}

void CountedFree(void* p) {
  if (!p) return;
  BlockHeader header;
  std::memcpy(&header, static_cast<unsigned char*>(p) - sizeof(BlockHeader), sizeof header);
  bulletBytes -= static_cast<long long>(header.size);
  std::free(header.start);
}

struct CountedAllocations {
  CountedAllocations() {
    static const bool installed = [] {
      btAlignedAllocSetCustomAligned(CountedAlloc, CountedFree);
      return true;
    }();
    (void)installed;
  }
};

class BulletPhysics final : public PhysicsBackend {
 public:
  BulletPhysics()
      : configuration_(SmallPools()),
        dispatcher_(&configuration_),
        world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // Static objects are refreshed in the broadphase when they move, not every step.
    world_.setForceUpdateAllAabbs(false);
  }

  ~BulletPhysics() override {
    for (auto& body : bodies_) TearDown(*body);
    for (auto& entry : colliders_)
      if (entry->object) world_.removeCollisionObject(entry->object.get());
  }

  void ColliderChanged(Collider& collider, bool enabled) override {
    pending_.push_back({enabled ? Ref<Collider>(&collider) : Ref<Collider>(), &collider, enabled});
  }

  void Step(World& world, float dt) override {
    ApplyPending();
    SyncIn(dt);
    world_.stepSimulation(dt, 0, dt);
    SyncOut();
    DeliverContacts(world);
  }

 private:
  struct Change {
    Ref<Collider> ref;
    const Collider* key;
    bool enabled;
  };

  // ---- bookkeeping -------------------------------------------------------------------------

  void ApplyPending() {
    // Colliders whose component died without a notice are dropped too.
    for (auto& entry : colliders_)
      if (!entry->ref) pending_.push_back({{}, entry->key, false});
    if (pending_.empty()) return;
    auto changes = std::move(pending_);
    pending_.clear();
    for (auto& change : changes) {
      if (auto it = byCollider_.find(change.key); it != byCollider_.end()) Remove(*it->second);
      if (change.enabled && change.ref && change.ref->isActiveAndEnabled()) Add(change.ref);
    }
    for (auto it = bodies_.begin(); it != bodies_.end();) {
      BodyEntry& body = **it;
      if (body.solids.empty() && body.triggers.empty()) {
        TearDown(body);
        if (auto found = byBody_.find(body.key); found != byBody_.end() && found->second == &body) byBody_.erase(found);
        it = bodies_.erase(it);
        continue;
      }
      if (body.dirty) Build(body);
      ++it;
    }
  }

  void Add(const Ref<Collider>& ref) {
    Collider& collider = *ref;
    auto entry = std::make_unique<ColliderEntry>();
    entry->ref = ref;
    entry->key = &collider;
    entry->id = ++counter_;
    entry->trigger = collider.isTrigger;
    entry->lastScale = WorldScale(collider.gameObject());
    entry->shape = MakeShape(collider, entry->lastScale);

    if (Rigidbody* rb = FindRigidbody(collider.gameObject())) {
      BodyEntry& body = BodyOf(*rb);
      entry->body = &body;
      if (entry->trigger) {
        body.triggers.push_back(entry.get());
      } else {
        body.solids.push_back(entry.get());
        body.dirty = true;
      }
    }
    if (entry->trigger || !entry->body) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(entry->shape.get());
      object->setUserPointer(entry.get());
      object->setUserIndex(static_cast<int>(Owner::Collider));
      int group = kStatic;
      if (entry->trigger) {
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        object->setActivationState(DISABLE_DEACTIVATION);
        group = entry->body ? kBodyTrigger : kStaticTrigger;
      } else {
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        object->setActivationState(ISLAND_SLEEPING);  // refreshed in the broadphase only when moved
      }
      entry->lastPose = ColliderPose(*entry);
      object->setWorldTransform(btTransform(Bt(entry->lastPose.rotation), Bt(entry->lastPose.position)));
      world_.addCollisionObject(object.get(), group, MaskOf(group));
      entry->object = std::move(object);
    }
    byCollider_[entry->key] = entry.get();
    colliders_.push_back(std::move(entry));
  }

  void Remove(ColliderEntry& entry) {
    // Its contacts end without an exit.
    std::erase_if(contacts_, [&](const Contact& c) { return c.key.a == entry.id || c.key.b == entry.id; });
    if (entry.object) world_.removeCollisionObject(entry.object.get());
    if (BodyEntry* body = entry.body) {
      if (!entry.trigger) {
        TearDown(*body);  // the compound refers to this shape
        body->dirty = true;
      }
      std::erase(body->solids, &entry);
      std::erase(body->triggers, &entry);
    }
    byCollider_.erase(entry.key);
    std::erase_if(colliders_, [&](const std::unique_ptr<ColliderEntry>& e) { return e.get() == &entry; });
  }

  static Rigidbody* FindRigidbody(GameObject& object) {
    for (GameObject* o = &object; o; o = o->parent().get())
      if (auto rb = o->GetComponent<Rigidbody>()) return rb.get();
    return nullptr;
  }

  BodyEntry& BodyOf(Rigidbody& rb) {
    if (auto it = byBody_.find(&rb); it != byBody_.end() && it->second->ref.get() == &rb) return *it->second;
    auto body = std::make_unique<BodyEntry>();
    body->ref = Ref<Rigidbody>(&rb);
    body->key = &rb;
    body->id = ++counter_;
    BodyEntry& result = *body;
    byBody_[&rb] = &result;
    bodies_.push_back(std::move(body));
    return result;
  }

  // (Re)creates the simulated body from its solid colliders, keeping the component's velocity.
  void Build(BodyEntry& body) {
    TearDown(body);
    body.dirty = false;
    Rigidbody* rb = body.ref.get();
    if (!rb || body.solids.empty()) return;  // a body with triggers only is posed, not simulated

    Pose pose = WorldPose(rb->transform());
    glm::quat inverse = glm::inverse(pose.rotation);
    body.compound = std::make_unique<btCompoundShape>();
    for (ColliderEntry* solid : body.solids) {
      Pose child = ColliderPose(*solid);
      btTransform local(Bt(inverse * child.rotation), Bt(inverse * (child.position - pose.position)));
      body.compound->addChildShape(local, solid->shape.get());
    }
    body.kinematic = rb->isKinematic;
    body.mass = rb->mass;
    float mass = body.kinematic ? 0.0f : std::max(rb->mass, 0.001f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) body.compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.compound.get(), inertia);
    info.m_startWorldTransform = btTransform(Bt(pose.rotation), Bt(pose.position));
    body.body = std::make_unique<btRigidBody>(info);
    body.body->setUserPointer(&body);
    body.body->setUserIndex(static_cast<int>(Owner::Body));
    body.body->setActivationState(DISABLE_DEACTIVATION);
    int group = kDynamic;
    if (body.kinematic) {
      body.body->setCollisionFlags(body.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      group = kKinematic;
    } else {
      body.body->setLinearVelocity(Bt(rb->velocity));
      body.body->setAngularVelocity(Bt(rb->angularVelocity));
    }
    world_.addRigidBody(body.body.get(), group, MaskOf(group));
    if (!rb->useGravity && !body.kinematic) body.body->setGravity(btVector3(0, 0, 0));
    body.lastPose = pose;
    body.lastVelocity = rb->velocity;
    body.lastAngular = rb->angularVelocity;

    if (!body.kinematic)
      if (auto wheels = rb->gameObject().GetComponent<WheelSet>()) BuildVehicle(body, wheels);
  }

  void BuildVehicle(BodyEntry& body, const Ref<WheelSet>& wheels) {
    auto rig = std::make_unique<VehicleRig>();
    rig->wheels = wheels;
    const WheelSet::Layout c = wheels->wheelLayout();
    rig->tuning.m_suspensionStiffness = c.suspensionStiffness;
    rig->tuning.m_suspensionDamping = c.suspensionDamping;
    rig->tuning.m_suspensionCompression = c.suspensionCompression;
    rig->tuning.m_frictionSlip = c.wheelGrip;
    // Enough for a heavy truck to stand on its springs.
    rig->tuning.m_maxSuspensionForce = std::max(body.mass, 1.0f) * 9.81f * 4.0f;
    rig->tuning.m_maxSuspensionTravelCm = c.suspensionRestLength * 100.0f;
    rig->raycaster = std::make_unique<WheelRaycaster>(world_, *body.body);
    rig->vehicle = std::make_unique<btRaycastVehicle>(rig->tuning, body.body.get(), rig->raycaster.get());
    rig->vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    const float x = c.trackWidth * 0.5f, z = c.wheelBase * 0.5f;
    const btVector3 mounts[4] = {
        {-x, c.wheelHeight, z}, {x, c.wheelHeight, z}, {-x, c.wheelHeight, -z}, {x, c.wheelHeight, -z}};
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& wheel =
          rig->vehicle->addWheel(mounts[i], down, axle, c.suspensionRestLength, c.wheelRadius, rig->tuning, i < 2);
      wheel.m_suspensionStiffness = c.suspensionStiffness;
      wheel.m_wheelsDampingRelaxation = c.suspensionDamping;
      wheel.m_wheelsDampingCompression = c.suspensionCompression;
      wheel.m_frictionSlip = c.wheelGrip;
      wheel.m_rollInfluence = 0.1f;  // keeps a tall truck from rolling over in a tight turn
    }
    world_.addAction(rig->vehicle.get());
    body.rig = std::move(rig);
  }

  void TearDown(BodyEntry& body) {
    if (body.rig) {
      world_.removeAction(body.rig->vehicle.get());
      body.rig.reset();
    }
    if (body.body) {
      world_.removeRigidBody(body.body.get());
      body.body.reset();
    }
    body.compound.reset();
  }

  static Pose ColliderPose(const ColliderEntry& entry) {
    const Collider& collider = *entry.key;
    Pose pose = WorldPose(collider.transform());
    pose.position += pose.rotation * (collider.center * entry.lastScale);
    return pose;
  }

  // ---- stepping ----------------------------------------------------------------------------

  void SyncIn(float dt) {
    for (auto& entry : bodies_) {
      BodyEntry& body = *entry;
      Rigidbody* rb = body.ref.get();
      if (!rb || !body.body) continue;
      if (rb->isKinematic != body.kinematic) {
        Build(body);
        if (!body.body) continue;
      }
      btRigidBody& b = *body.body;
      Pose pose = WorldPose(rb->transform());
      if (pose != body.lastPose) {
        // Moved by game code (a teleport, or a kinematic body's pose): the simulation follows.
        btTransform t(Bt(pose.rotation), Bt(pose.position));
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
        world_.updateSingleAabb(&b);
        body.lastPose = pose;
      }
      if (body.kinematic) continue;
      if (rb->mass != body.mass) {
        body.mass = rb->mass;
        float mass = std::max(rb->mass, 0.001f);
        btVector3 inertia(0, 0, 0);
        body.compound->calculateLocalInertia(mass, inertia);
        b.setMassProps(mass, inertia);
        b.updateInertiaTensor();
      }
      if (rb->velocity != body.lastVelocity) b.setLinearVelocity(Bt(rb->velocity));
      if (rb->angularVelocity != body.lastAngular) b.setAngularVelocity(Bt(rb->angularVelocity));
      b.setDamping(BulletDamping(rb->drag, dt), BulletDamping(rb->angularDrag, dt));
      b.setGravity(rb->useGravity ? world_.getGravity() : btVector3(0, 0, 0));
      if (body.rig) Drive(*body.rig, dt);
    }
    // Static solids and triggers follow their objects when game code moves them.
    for (auto& entry : colliders_) {
      if (!entry->object || !entry->ref) continue;
      const Collider& collider = *entry->key;
      unsigned long long version = collider.transform().poseVersion();
      if (version == entry->seenVersion && collider.center == entry->seenCenter) continue;
      entry->seenVersion = version;
      entry->seenCenter = collider.center;
      glm::vec3 scale = WorldScale(collider.gameObject());
      if (scale != entry->lastScale) {
        entry->lastScale = scale;
        entry->shape = MakeShape(*entry->key, scale);
        entry->object->setCollisionShape(entry->shape.get());
        entry->lastPose = Pose{glm::vec3(NAN), {}};
      }
      Pose pose = ColliderPose(*entry);
      if (pose == entry->lastPose) continue;
      entry->lastPose = pose;
      entry->object->setWorldTransform(btTransform(Bt(pose.rotation), Bt(pose.position)));
      world_.updateSingleAabb(entry->object.get());
    }
  }

  static void Drive(VehicleRig& rig, float dt) {
    auto* wheels = rig.wheels.get();
    WheelSet::Drive command;
    if (wheels && wheels->isActiveAndEnabled()) command = wheels->drive();
    // Bullet's brake is an impulse cap per wheel and step.
    float brake = std::max(command.brakeForce, 0.0f) * dt * 0.25f;
    float steer = glm::radians(command.steerDegrees);
    for (int i = 0; i < 4; ++i) {
      rig.vehicle->applyEngineForce(command.engineForce * 0.25f, i);
      rig.vehicle->setBrake(brake, i);
      if (i < 2) rig.vehicle->setSteeringValue(steer, i);
    }
  }

  void SyncOut() {
    for (auto& entry : bodies_) {
      BodyEntry& body = *entry;
      Rigidbody* rb = body.ref.get();
      if (!rb || !body.body || body.kinematic) continue;
      const btTransform& t = body.body->getWorldTransform();
      Transform& transform = rb->transform();
      transform.SetPosition(Glm(t.getOrigin()));
      transform.SetRotation(Glm(t.getRotation()));
      body.lastPose = WorldPose(transform);
      rb->velocity = body.lastVelocity = Glm(body.body->getLinearVelocity());
      rb->angularVelocity = body.lastAngular = Glm(body.body->getAngularVelocity());
      if (body.rig)
        if (auto* wheels = body.rig->wheels.get()) {
          int grounded = 0;
          for (int i = 0; i < body.rig->vehicle->getNumWheels(); ++i) {
            const btWheelInfo& wheel = body.rig->vehicle->getWheelInfo(i);
            if (wheel.m_raycastInfo.m_isInContact) ++grounded;
            wheels->ReportWheel(
                i, {static_cast<float>(wheel.m_rotation), glm::degrees(static_cast<float>(wheel.m_steering)),
                    static_cast<float>(wheel.m_raycastInfo.m_suspensionLength), wheel.m_raycastInfo.m_isInContact});
          }
          wheels->ReportMotion(body.rig->vehicle->getCurrentSpeedKmHour(), grounded);
        }
    }
  }

  // ---- trigger contacts --------------------------------------------------------------------

  ColliderEntry* EntryOf(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == static_cast<int>(Owner::Collider))
      return static_cast<ColliderEntry*>(object->getUserPointer());
    auto* body = static_cast<BodyEntry*>(object->getUserPointer());
    if (!body || childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) return nullptr;
    return body->solids[static_cast<std::size_t>(childIndex)];
  }

  static bool Live(const Ref<Collider>& ref) {
    Collider* c = ref.get();
    return c && c->isActiveAndEnabled() && !DestroyPending(c->gameObject());
  }

  void DeliverContacts(World& world) {
    std::vector<Contact> now;
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      bool t0 = o0->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
      bool t1 = o1->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
      if (!t0 && !t1) continue;
      for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& point = m->getContactPoint(p);
        if (point.getDistance() > 0.0f) continue;
        ColliderEntry* a = EntryOf(o0, point.m_index0);
        ColliderEntry* b = EntryOf(o1, point.m_index1);
        if (!a || !b || a == b) continue;
        if (a->body && a->body == b->body) continue;  // parts of one body never trigger each other
        if (a->id > b->id) std::swap(a, b);
        now.push_back({{a->id, b->id}, a->ref, b->ref});
      }
    }
    std::sort(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    now.erase(std::unique(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
              now.end());

    // Contacts with a collider that is gone or going end silently; the rest are compared with
    // the previous step's.
    std::erase_if(now, [](const Contact& c) { return !Live(c.a) || !Live(c.b); });
    std::vector<Contact> exits, enters;
    std::set_difference(contacts_.begin(), contacts_.end(), now.begin(), now.end(), std::back_inserter(exits),
                        [](const Contact& x, const Contact& y) { return x.key < y.key; });
    std::set_difference(now.begin(), now.end(), contacts_.begin(), contacts_.end(), std::back_inserter(enters),
                        [](const Contact& x, const Contact& y) { return x.key < y.key; });
    contacts_ = std::move(now);

    // A callback may switch colliders off or destroy objects: each delivery checks again.
    for (auto& c : exits)
      if (Live(c.a) && Live(c.b)) world.DeliverTriggerExit(*c.a, *c.b);
    for (auto& c : enters)
      if (Live(c.a) && Live(c.b)) world.DeliverTriggerEnter(*c.a, *c.b);
  }

  // A level has tens of contacts, not Bullet's default pools of 4096 (megabytes cleared at every
  // start); the pools grow on demand past their size.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  CountedAllocations counted_;  // ahead of every Bullet object
  MemorySource memory_{MemoryKind::Heap, "physics (Bullet)", [] { return bulletBytes.load(); }};
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;

  unsigned long long counter_ = 0;
  std::vector<std::unique_ptr<ColliderEntry>> colliders_;  // creation order
  std::vector<std::unique_ptr<BodyEntry>> bodies_;         // creation order
  std::unordered_map<const Collider*, ColliderEntry*> byCollider_;
  std::unordered_map<const Rigidbody*, BodyEntry*> byBody_;
  std::vector<Change> pending_;
  std::vector<Contact> contacts_;  // touching at the end of the last step, sorted by key
};

}  // namespace

std::unique_ptr<engine::PhysicsBackend> CreatePhysicsBackend() { return std::make_unique<BulletPhysics>(); }

}  // namespace engine::physics
