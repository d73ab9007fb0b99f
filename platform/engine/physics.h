// Rigid bodies and colliders as the game sees them, and the seam to the physics backend that
// moves them and raises trigger contacts.
#pragma once

#include <algorithm>
#include <array>

#include <glm/glm.hpp>

#include "component.h"

namespace engine {

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;  // linear damping: the game uses it as a brake
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  glm::vec3 velocity{0.0f};
  glm::vec3 angularVelocity{0.0f};
};

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0.0f};
  virtual ColliderShape shape() const = 0;
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
  ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ColliderShape shape() const override { return ColliderShape::Sphere; }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z
  ColliderShape shape() const override { return ColliderShape::Capsule; }
};

// Four wheels under a rigid body, as a drivable vehicle has them. When a (non-kinematic) body's
// object carries a WheelSet, the backend runs the wheels on that body: on every step it drives
// them as drive() says and reports the speed and the wheels on the ground back. What decides
// the drive (the player's controls, an autopilot) belongs to whoever implements it.
class WheelSet : public Component {
 public:
  // In the object's own frame (x right, y up, z forward); lengths in metres.
  struct Layout {
    float wheelRadius = 0.0f;
    float wheelBase = 0.0f;    // front axle to rear axle
    float trackWidth = 0.0f;   // left wheel to right wheel
    float wheelHeight = 0.0f;  // height of the suspension mounts above the object's origin
    float suspensionRestLength = 0.0f;
    float suspensionStiffness = 0.0f;
    float suspensionDamping = 0.0f;
    float suspensionCompression = 0.0f;
    float wheelGrip = 0.0f;  // tyre friction: how much sideways force the wheels hold
  };
  // What the wheels do this step: drive force shared by the four wheels, brake force, the
  // front wheels' angle (positive turns right).
  struct Drive {
    float engineForce = 0.0f;
    float brakeForce = 0.0f;
    float steerDegrees = 0.0f;
  };
  // Read when the body is built.
  virtual Layout wheelLayout() const = 0;
  virtual const Drive& drive() const = 0;
  virtual void ReportMotion(float speedKmh, int wheelsOnGround) = 0;

  // One wheel as the backend last left it: how far it has turned about its axle (radians,
  // growing while rolling forward: the distance it rolled over its radius), its steering angle
  // (degrees, positive right), and the suspension's length under its mount (negative before
  // the first step). Wheel visuals read it.
  struct WheelState {
    float rotation = 0.0f;
    float steerDegrees = 0.0f;
    float suspensionLength = -1.0f;
    bool onGround = false;
  };
  static constexpr int kWheels = 4;  // front left, front right, rear left, rear right
  void ReportWheel(int index, const WheelState& state) {
    if (index >= 0 && index < kWheels) wheels_[static_cast<std::size_t>(index)] = state;
  }
  const WheelState& wheel(int index) const {
    return wheels_[static_cast<std::size_t>(std::clamp(index, 0, kWheels - 1))];
  }

 private:
  std::array<WheelState, kWheels> wheels_{};
};

// Implemented by the physics backend; the world calls it once per physics step.
class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;
  // Advances the simulation by dt seconds and delivers trigger contacts through the world.
  virtual void Step(World& world, float dt) = 0;
  // A collider was enabled or disabled, or its object destroyed: contacts with it end silently.
  virtual void ColliderChanged(Collider& /*collider*/, bool /*enabled*/) {}
};

namespace reflect {
class Registry;
}
// Each registers its component types, fields and operations under the names scenes use.
void RegisterRigidbody(reflect::Registry& registry);
void RegisterCollider(reflect::Registry& registry);
void RegisterBoxCollider(reflect::Registry& registry);
void RegisterSphereCollider(reflect::Registry& registry);
void RegisterCapsuleCollider(reflect::Registry& registry);

}  // namespace engine
