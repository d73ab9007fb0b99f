/*
 * Draws one frame of the world as instanced primitives. Draw picks a viewpoint, walks the active
 * objects into an opaque and a blended list, sorts both, and hands them to DrawItems, which fills
 * one shared instance buffer and issues a draw for each run of equal meshes. Items point at the
 * mesh members, whose addresses also serve as sort keys. The lists are members so that their
 * storage is reused from frame to frame. Constructor, Draw and destructor need the OpenGL context
 * current.
 */
#include "app/desktop/scene_view.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/gl_util.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"
#include "platform/vehicle/follow_camera.h"

namespace desktop {
namespace {

// Lit per vertex: the primitives are flat-faced, so this looks as lighting per pixel does, and
// a software renderer shades the frame for far less. A sun from above and behind the usual
// camera, sky light from above, and haze in the distance.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in mat4 model;
layout(location = 6) in mat3 normalMatrix;
layout(location = 9) in vec4 color;
uniform mat4 viewProjection;
uniform vec3 eye;
out vec4 vColor;
const vec3 sun = normalize(vec3(0.45, 0.8, 0.35));
const vec3 haze = vec3(0.62, 0.74, 0.86);
void main() {
  vec3 n = normalize(normalMatrix * normal);
  vec4 world = model * vec4(position, 1.0);
  float diffuse = max(dot(n, sun), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 lit = color.rgb * (0.28 + 0.2 * sky + 0.62 * diffuse);
  float fog = clamp((distance(eye, world.xyz) - 80.0) / 320.0, 0.0, 0.75);
  vColor = vec4(mix(lit, haze, fog), color.a);
  gl_Position = viewProjection * world;
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

constexpr float kPi = 3.14159265f;

// Six floats a vertex, position then normal: the layout that Upload counts and strides by.
void Push(std::vector<float>& v, glm::vec3 p, glm::vec3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

std::vector<float> BoxVertices() {
  std::vector<float> v;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (glm::vec3 n : normals) {
    // Any axis not parallel to n will do, as the cross product of parallel vectors is zero; the y
    // faces therefore take x. For n = (1, 0, 0), a is y and b is z, and p[0] becomes (0.5, -0.5,
    // -0.5).
    glm::vec3 a = glm::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 b = glm::cross(n, a);
    glm::vec3 c = n * 0.5f;
    glm::vec3 p[4] = {c + (-a - b) * 0.5f, c + (a - b) * 0.5f, c + (a + b) * 0.5f, c + (-a + b) * 0.5f};
    for (int i : {0, 1, 2, 0, 2, 3}) Push(v, p[i], n);
  }
  return v;
}

// Radius 0.5 and height 1 around the origin, so a renderer's size is the full width, height and
// depth. Each segment adds 12 vertices, six for the side and three for each cap: 240 for 20
// segments.
std::vector<float> CylinderVertices(int segments) {
  std::vector<float> v;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    glm::vec3 d0(std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f), d1(std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f);
    glm::vec3 top(0, 0.5f, 0), bottom(0, -0.5f, 0);
    // Side, with smooth normals.
    Push(v, d0 + bottom, glm::normalize(d0));
    Push(v, d1 + bottom, glm::normalize(d1));
    Push(v, d1 + top, glm::normalize(d1));
    Push(v, d0 + bottom, glm::normalize(d0));
    Push(v, d1 + top, glm::normalize(d1));
    Push(v, d0 + top, glm::normalize(d0));
    // Caps.
    Push(v, top, {0, 1, 0});
    Push(v, d0 + top, {0, 1, 0});
    Push(v, d1 + top, {0, 1, 0});
    Push(v, bottom, {0, -1, 0});
    Push(v, d1 + bottom, {0, -1, 0});
    Push(v, d0 + bottom, {0, -1, 0});
  }
  return v;
}

// Quads between neighbouring rings, from the top pole (r = 0) to the bottom one. At the poles two
// corners fall together, so one triangle of the quad has no area and adds nothing to the picture.
std::vector<float> SphereVertices(int rings, int segments) {
  std::vector<float> v;
  auto point = [&](int r, int s) {
    float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
    float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      glm::vec3 p[4] = {point(r, s), point(r + 1, s), point(r + 1, s + 1), point(r, s + 1)};
      for (int i : {0, 1, 2, 0, 2, 3}) Push(v, p[i] * 0.5f, p[i]);
    }
  return v;
}

// A grid, so that the haze of a large ground follows the distance across it.
std::vector<float> PlaneVertices(int cells) {
  std::vector<float> v;
  // Maps grid index 0 to cells onto -0.5 to 0.5: with 16 cells, 8 gives 0. Stretched to the 3000
  // wide default ground, a cell is 187.5 across, and haze is interpolated within it.
  auto at = [&](int i, int j) {
    return glm::vec3(static_cast<float>(i) / static_cast<float>(cells) - 0.5f, 0,
                     static_cast<float>(j) / static_cast<float>(cells) - 0.5f);
  };
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      glm::vec3 p[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      for (int k : {0, 1, 2, 0, 2, 3}) Push(v, p[k], {0, 1, 0});
    }
  return v;
}

// The world is left-handed (x right, y up, z forward); the view looks down +z, so the eye
// frame is mirrored in z for OpenGL, which looks down -z.
glm::mat4 ViewOf(const engine::Transform& t) {
  // The conjugate of a unit quaternion is its inverse. Read right to left: move the eye to the
  // origin, undo its rotation, flip z. A point 5 ahead of an unrotated camera ends at z = -5.
  glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * rotation * glm::translate(glm::mat4(1.0f), -t.position());
}

}  // namespace

std::optional<ViewPoint> ChooseViewPoint(engine::World& world) {
  if (auto follow = engine::vehicle::FollowCamera::Current(); follow && follow->isActiveAndEnabled()) {
    ViewPoint point;
    point.position = follow->transform().position();
    point.view = ViewOf(follow->transform());
    // Without a Camera component beside it the follow camera keeps ViewPoint's default of 60
    // degrees.
    if (auto camera = follow->GetComponent<engine::Camera>()) point.fieldOfView = camera->fieldOfView;
    return point;
  }
  const engine::Camera* best = nullptr;
  world.ForEachObject([&](engine::GameObject& object) {
    if (!object.activeInHierarchy()) return true;
    // Strictly greater, so of cameras with equal depth the first one met is kept.
    for (auto& camera : object.GetComponents<engine::Camera>())
      if (camera->enabled() && (!best || camera->depth > best->depth)) best = camera.get();
    return true;
  });
  if (!best) return std::nullopt;
  ViewPoint point;
  point.position = best->transform().position();
  point.view = ViewOf(best->transform());
  point.fieldOfView = best->fieldOfView;
  return point;
}

SceneView::SceneView() {
  program_ = BuildProgram(kVertex, kFragment, "scene");
  viewProjectionLoc_ = glGetUniformLocation(program_, "viewProjection");
  eyeLoc_ = glGetUniformLocation(program_, "eye");
  // Created before the meshes, because Upload records this buffer in each mesh's vertex array.
  glGenBuffers(1, &instances_);
  box_ = Upload(BoxVertices());
  cylinder_ = Upload(CylinderVertices(20));
  sphere_ = Upload(SphereVertices(10, 16));
  plane_ = Upload(PlaneVertices(16));
}

SceneView::~SceneView() {
  for (Mesh* mesh : {&box_, &cylinder_, &sphere_, &plane_}) {
    glDeleteBuffers(1, &mesh->vbo);
    glDeleteVertexArrays(1, &mesh->vao);
  }
  glDeleteBuffers(1, &instances_);
  glDeleteProgram(program_);
}

SceneView::Mesh SceneView::Upload(const std::vector<float>& vertices) {
  Mesh mesh;
  mesh.count = static_cast<GLsizei>(vertices.size() / 6);
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  // Per instance: the model matrix, the normals' matrix and the colour.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // A divisor of 1 moves the attribute on once per instance instead of once per vertex. The
  // pointer call captures the buffer bound at that moment, so instances_ must be bound first.
  auto attribute = [](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offset));
    glVertexAttribDivisor(location, 1);
  };
  for (GLuint column = 0; column < 4; ++column) attribute(2 + column, 4, offsetof(Instance, model) + column * 16);
  for (GLuint column = 0; column < 3; ++column) attribute(6 + column, 3, offsetof(Instance, normal) + column * 12);
  attribute(9, 4, offsetof(Instance, color));
  glBindVertexArray(0);
  return mesh;
}

SceneView::Instance SceneView::InstanceOf(const Item& item) {
  Instance instance;
  std::memcpy(instance.model, glm::value_ptr(item.model), sizeof instance.model);
  // A flat plane has no thickness: give the normals a frame they can be turned by.
  glm::mat3 frame(item.model);
  // The missing axis is rebuilt from the other two in cyclic order: for y that is z cross x, which
  // points up on an unrotated plane. A zero column would leave the matrix without an inverse; the
  // tiny length used instead does not matter, as the shader normalises the result.
  for (int i = 0; i < 3; ++i)
    if (glm::length(frame[i]) < 1e-4f)
      frame[i] = glm::normalize(glm::cross(frame[(i + 1) % 3], frame[(i + 2) % 3])) * 1e-4f;
  // The inverse transpose keeps normals square to their faces under uneven scaling: a stretch of 2
  // along x multiplies the normal's x by 0.5.
  glm::mat3 normal = glm::inverseTranspose(frame);
  std::memcpy(instance.normal, glm::value_ptr(normal), sizeof instance.normal);
  std::memcpy(instance.color, glm::value_ptr(item.color), sizeof instance.color);
  return instance;
}

// Runs of items with the same mesh become one instanced draw each.
void SceneView::DrawItems(const std::vector<Item>& items) {
  if (items.empty()) return;
  batch_.clear();
  for (const Item& item : items) batch_.push_back(InstanceOf(item));
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Instance)), batch_.data(),
               GL_STREAM_DRAW);
  std::size_t first = 0;
  while (first < items.size()) {
    std::size_t last = first;
    while (last < items.size() && items[last].mesh == items[first].mesh) ++last;
    const Mesh* mesh = items[first].mesh;
    glBindVertexArray(mesh->vao);
    // The instance attributes start at this run's first instance.
    std::size_t base = first * sizeof(Instance);
    // OpenGL 3.3 has no draw call with a base instance, so the pointers are moved instead. An
    // Instance is 29 floats, 116 bytes, so a run starting at item 3 begins at byte 348. The vertex
    // array keeps the pointers of its last run, so they are set anew for each one.
    for (GLuint column = 0; column < 4; ++column)
      glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + column * 16));
    for (GLuint column = 0; column < 3; ++column)
      glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, normal) + column * 12));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh->count, static_cast<GLsizei>(last - first));
    first = last;
  }
}

bool SceneView::Draw(engine::World& world, int width, int height) {
  glViewport(0, 0, width, height);
  std::optional<ViewPoint> eye = ChooseViewPoint(world);
  if (!eye) {
    glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return false;
  }
  // The same colour as haze in the shader, so that distant things fade towards the sky behind
  // them.
  glClearColor(0.62f, 0.74f, 0.86f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  glm::mat4 projection = glm::perspective(glm::radians(eye->fieldOfView), aspect, 0.1f, 1500.0f);
  glm::mat4 viewProjection = projection * eye->view;

  opaque_.clear();
  blended_.clear();
  bool sceneHasGround = false;  // a plane of 100 m or more: the scene brings its own
  world.ForEachObject([&](engine::GameObject& object) {
    if (!object.activeInHierarchy()) return true;
    for (auto& renderer : object.GetComponents<engine::MeshRenderer>()) {
      if (!renderer->enabled() || renderer->color.a <= 0.0f) continue;
      const Mesh* mesh = &box_;
      switch (renderer->primitive) {
        case engine::Primitive::Box:
          mesh = &box_;
          break;
        case engine::Primitive::Cylinder:
          mesh = &cylinder_;
          break;
        case engine::Primitive::Sphere:
          mesh = &sphere_;
          break;
        case engine::Primitive::Plane:
          mesh = &plane_;
          break;
      }
      // Size is applied first, in the object's own axes; the object's transform then acts on the
      // sized primitive.
      glm::mat4 model = object.transform().localToWorld() * glm::scale(glm::mat4(1.0f), renderer->size);
      Item item{mesh, model, renderer->color, glm::distance(glm::vec3(model[3]), eye->position)};
      // Columns 0 and 2 are the unit plane's edges in the world, so their lengths are its real
      // width and depth, with the scale of the transform included: size 50 under a scale of 2
      // counts as 100.
      if (renderer->primitive == engine::Primitive::Plane && glm::length(glm::vec3(model[0])) >= 100.0f &&
          glm::length(glm::vec3(model[2])) >= 100.0f)
        sceneHasGround = true;
      (renderer->color.a < 1.0f ? blended_ : opaque_).push_back(item);
    }
    return true;
  });

  // Near things first, so that the depth test spares the shading of what they hide; a ground
  // under everything last, unless the scene has one.
  // Planes (grounds, roads) after the solids that stand on them.
  auto rank = [this](const Mesh* mesh) { return mesh == &plane_ ? 1 : 0; };
  // Sorting by mesh before distance gathers equal meshes into one run, so this list takes at most
  // four draws. Boxes at 30 and 5 and a sphere at 2 come out as box 5, box 30, sphere 2.
  std::sort(opaque_.begin(), opaque_.end(), [&](const Item& a, const Item& b) {
    if (rank(a.mesh) != rank(b.mesh)) return rank(a.mesh) < rank(b.mesh);
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.distance < b.distance;
  });
  // Appended after the sort so it stays last, where it joins the run of planes. Lying 0.03 below
  // zero, it loses the depth test to a scene plane at height 0 seen from above.
  if (!sceneHasGround)
    opaque_.push_back({&plane_,
                       glm::scale(glm::translate(glm::mat4(1.0f), {0, -0.03f, 0}), {3000, 1, 3000}),
                       {0.55f, 0.6f, 0.42f, 1.0f},
                       1e9f});
  glUseProgram(program_);
  glUniformMatrix4fv(viewProjectionLoc_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(eyeLoc_, 1, glm::value_ptr(eye->position));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // flat planes and mirrored frames: both faces show
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  DrawItems(opaque_);
  // Faint markers and glass last, farthest first, without hiding what lies behind them.
  std::sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  // Colour mixes by alpha, while alpha itself adds up as source plus the uncovered rest: 0.25 over
  // 1 gives 0.25 + 0.75 = 1, so the frame stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawItems(blended_);
  // glClear obeys the depth mask, and the next Draw clears before it sets the mask, so leaving
  // writes off would keep this frame's depths.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  return true;
}

}  // namespace desktop
