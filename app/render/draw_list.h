// What the 3D view drew, in plain terms, for tools outside the program: the page's peer benchmark
// draws the same content with another renderer to compare what a frame costs. The list is kept
// only when asked for (SceneView::KeepDrawList), so a player's frames do not pay for it.
// Coordinates are the world's: left-handed, x right, y up, z forward, in metres.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/renderer.h"

namespace render {

struct DrawnItem {
  engine::Primitive primitive = engine::Primitive::Box;
  glm::mat4 model{1.0f};  // the unit primitive to the world: the object's transform and its size
  glm::vec4 color{1.0f};
  int surface = 0;    // the layer of the surface textures (engine::Surface's order)
  bool road = false;  // drawn with lane markings
  float glow = 0.0f;  // 1: lit by itself (sparks), 0: by the sun and the sky
  bool castsShadow = false;
  bool blended = false;  // see-through: drawn after the solids, farthest first
};

struct DrawList {
  long long frame = 0;         // counts the frames the view drew
  int width = 0, height = 0;   // the 3D view's pixels
  glm::mat4 view{1.0f};        // world to eye, mirrored in z for OpenGL's right-handed eye
  glm::mat4 projection{1.0f};  // OpenGL's clip space
  glm::vec3 eye{0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearPlane = 0.1f, farPlane = 1000.0f;
  glm::vec3 sun{0.0f, 1.0f, 0.0f};                        // towards the sun
  glm::vec3 haze{0.0f};                                   // the colour far things fade to
  float hazeFrom = 0.0f, hazeTo = 0.0f, hazeMost = 1.0f;  // metres where the haze starts and is whole; its cap
  // The sun's shadow: one map of shadowMapSize texels a side, an orthographic view of
  // shadowReach metres each way around shadowFocus, from shadowNear to shadowFar along the sun.
  int shadowMapSize = 0;
  glm::vec3 shadowFocus{0.0f};
  float shadowReach = 0.0f, shadowDistance = 0.0f, shadowNear = 0.0f, shadowFar = 0.0f;
  std::vector<DrawnItem> items;  // in the order drawn
};

// The 3D view's fixed content, the same every frame.
struct SceneAssets {
  // Each primitive's triangles in its unit cube, 6 floats a corner: the point, its normal.
  std::vector<std::vector<float>> primitives;  // by engine::Primitive
  // The sky dome's triangles, 6 floats a corner: the direction from the eye, the colour.
  std::vector<float> sky;
  // The surfaces' grey detail textures (mid-grey is no change), size x size bytes each, and the
  // metres one repeat covers.
  int textureSize = 0;
  std::vector<std::vector<std::uint8_t>> surfaces;  // by engine::Surface
  std::vector<float> surfaceTiles;
};

std::string DrawListJson(const DrawList& list);
// The textures as base64.
std::string SceneAssetsJson(const SceneAssets& assets);

}  // namespace render
