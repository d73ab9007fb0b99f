// What front ends draw: primitives with a size and colour, and cameras.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "component.h"

namespace engine {

class World;

// Unit shapes centred on the object, scaled by the renderer's size. A cone stands on its base
// with its tip up; a wedge is a box whose top slopes down from its back (-z) to its front edge.
enum class Primitive { Box, Cylinder, Sphere, Plane, Cone, Wedge };

// What the surface is made of: the front ends lay a texture of that kind over the colour, in
// metres of the object's own frame. A road is asphalt with its lane markings along its length.
enum class Surface { Plain, Dirt, Grass, Asphalt, Road, Gravel, Concrete, Tread, Metal };

class MeshRenderer : public Component {
 public:
  Primitive primitive = Primitive::Box;
  glm::vec3 size{1.0f};
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  Surface surface = Surface::Plain;
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, in degrees
  int depth = 0;              // the enabled camera with the highest depth is drawn

  // The camera the screen shows: the enabled one on an active object with the highest depth
  // (the first in scene order on a tie); null when none is on. Decided here, not by a front
  // end, so headless checks and the window agree.
  static Camera* Active(const World& world);
  // Whether a world point lies inside this camera's view on a screen of that aspect (w / h).
  bool InView(glm::vec3 point, float aspect) const;
  // Where a world point shows on such a screen, as shares of its width and height from the top
  // left corner (0 to 1 inside the view); nothing when it lies behind the camera.
  std::optional<glm::vec2> ScreenShare(glm::vec3 point, float aspect) const;
};

namespace reflect {
class Registry;
}
// Each registers its component types, fields and operations under the names scenes use.
void RegisterMeshRenderer(reflect::Registry& registry);
void RegisterCamera(reflect::Registry& registry);

}  // namespace engine
