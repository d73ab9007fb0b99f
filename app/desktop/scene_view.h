// The 3D view of the active scene: every shown renderer as its primitive (box, cylinder, sphere,
// plane) with its size and colour, under one directional light, above a ground, seen from the
// follow camera when it is switched on, else from the enabled camera with the highest depth.
#pragma once

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <optional>
#include <vector>

#include "platform/engine/world.h"

namespace desktop {

struct ViewPoint {
  glm::vec3 position{0.0f};
  glm::mat4 view{1.0f};
  float fieldOfView = 60.0f;
};

// The camera the view is drawn from, or none when the scene has no camera switched on.
std::optional<ViewPoint> ChooseViewPoint(engine::World& world);

class SceneView {
 public:
  SceneView();
  ~SceneView();
  SceneView(const SceneView&) = delete;
  SceneView& operator=(const SceneView&) = delete;

  // Clears the frame and draws the scene; false (with the frame cleared to the backdrop) when
  // there is no camera to draw from.
  bool Draw(engine::World& world, int width, int height);

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  struct Item {
    const Mesh* mesh;
    glm::mat4 model;
    glm::vec4 color;
    float distance;
  };
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
  };
  Mesh Upload(const std::vector<float>& vertices);
  static Instance InstanceOf(const Item& item);
  void DrawItems(const std::vector<Item>& items);

  GLuint program_ = 0, instances_ = 0;
  GLint viewProjectionLoc_ = -1, eyeLoc_ = -1;
  Mesh box_, cylinder_, sphere_, plane_;
  std::vector<Item> opaque_, blended_;
  std::vector<Instance> batch_;
};

}  // namespace desktop
