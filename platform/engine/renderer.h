// What front ends draw: primitives with a size and colour, and cameras.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "component.h"

namespace engine {

enum class Primitive { Box, Cylinder, Sphere, Plane };

class MeshRenderer : public Component {
 public:
  Primitive primitive = Primitive::Box;
  glm::vec3 size{1.0f};
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;
  int depth = 0;  // the enabled camera with the highest depth is drawn
};

}  // namespace engine
