// What front ends draw: primitives with a size and colour, and cameras.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "component.h"

namespace engine {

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
  float fieldOfView = 60.0f;
  int depth = 0;  // the enabled camera with the highest depth is drawn
};

}  // namespace engine
