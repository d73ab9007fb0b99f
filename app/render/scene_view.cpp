#include "app/render/scene_view.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/render/gl_util.h"
#include "app/render/scene_shaders.h"
#include "app/render/shader_header.h"
#include "app/render/surfaces.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"

namespace render {
namespace {

namespace sh = shaders;

// The sun: high in the sky ahead and to the right of the usual camera, so shadows fall towards
// the viewer and beside the machines.
const glm::vec3 kSun = glm::normalize(glm::vec3(0.42f, 0.78f, 0.46f));
const glm::vec3 kHaze(0.66f, 0.76f, 0.86f);
constexpr float kShadowReach = 55.0f;  // metres around the focus that cast and take shadows
// The sun's view: from this far along the sun above the focus, seeing from near to far.
constexpr float kSunDistance = 150.0f, kShadowNear = 1.0f, kShadowFar = 320.0f;
constexpr float kNear = 0.1f, kFar = 1500.0f;  // the camera's depth range
constexpr int kTextureSize = 256;
// The primitives' detail.
constexpr int kCylinderSegments = 20, kSphereRings = 10, kSphereSegments = 16, kPlaneCells = 16, kConeSegments = 16;

constexpr float kPi = 3.14159265f;

void Push(std::vector<float>& v, glm::vec3 p, glm::vec3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

std::vector<float> BoxVertices() {
  std::vector<float> v;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (glm::vec3 n : normals) {
    glm::vec3 a = glm::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 b = glm::cross(n, a);
    glm::vec3 c = n * 0.5f;
    glm::vec3 p[4] = {c + (-a - b) * 0.5f, c + (a - b) * 0.5f, c + (a + b) * 0.5f, c + (-a + b) * 0.5f};
    for (int i : {0, 1, 2, 0, 2, 3}) Push(v, p[i], n);
  }
  return v;
}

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

std::vector<float> ConeVertices(int segments) {
  std::vector<float> v;
  // The side's normal leans up by the slope of a cone as high as it is wide.
  const float lean = 1.0f / std::sqrt(5.0f), flat = 2.0f / std::sqrt(5.0f);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
    glm::vec3 tip(0, 0.5f, 0), bottom(0, -0.5f, 0);
    auto side = [&](glm::vec3 d) { return d * flat + glm::vec3(0, lean, 0); };
    Push(v, d0 * 0.5f + bottom, side(d0));
    Push(v, d1 * 0.5f + bottom, side(d1));
    Push(v, tip, side(glm::normalize(d0 + d1)));
    Push(v, bottom, {0, -1, 0});
    Push(v, d1 * 0.5f + bottom, {0, -1, 0});
    Push(v, d0 * 0.5f + bottom, {0, -1, 0});
  }
  return v;
}

// A box whose top slopes from its back edge (y = 0.5 at z = -0.5) down to its front bottom
// edge (y = -0.5 at z = 0.5).
std::vector<float> WedgeVertices() {
  std::vector<float> v;
  glm::vec3 lbb(-0.5f, -0.5f, -0.5f), rbb(0.5f, -0.5f, -0.5f), lbf(-0.5f, -0.5f, 0.5f), rbf(0.5f, -0.5f, 0.5f);
  glm::vec3 ltb(-0.5f, 0.5f, -0.5f), rtb(0.5f, 0.5f, -0.5f);
  auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    for (glm::vec3 p : {a, b, c, a, c, d}) Push(v, p, n);
  };
  quad(lbb, rbb, rbf, lbf, {0, -1, 0});                          // bottom
  quad(lbb, ltb, rtb, rbb, {0, 0, -1});                          // back
  quad(ltb, lbf, rbf, rtb, glm::normalize(glm::vec3(0, 1, 1)));  // slope
  for (glm::vec3 p : {lbb, lbf, ltb}) Push(v, p, {-1, 0, 0});    // left
  for (glm::vec3 p : {rbb, rtb, rbf}) Push(v, p, {1, 0, 0});     // right
  return v;
}

// The world is left-handed (x right, y up, z forward); the view looks down +z, so the eye
// frame is mirrored in z for OpenGL, which looks down -z.
glm::mat4 ViewOf(const engine::Transform& t) {
  glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * rotation * glm::translate(glm::mat4(1.0f), -t.position());
}

}  // namespace

std::optional<ViewPoint> ChooseViewPoint(engine::World& world) {
  const engine::Camera* camera = engine::Camera::Active(world);
  if (!camera) return std::nullopt;
  ViewPoint point;
  point.position = camera->transform().position();
  point.view = ViewOf(camera->transform());
  point.fieldOfView = camera->fieldOfView;
  return point;
}

// A depth texel takes four bytes (24 bits of depth padded); a full mipmap chain a third more.
SceneView::SceneView()
    : shadowMemory_(engine::MemoryKind::Graphics, "shadow map",
                    [this] { return static_cast<long long>(shadowSize_) * shadowSize_ * 4; }),
      surfaceMemory_(engine::MemoryKind::Graphics, "surface textures",
                     [] { return static_cast<long long>(kTextureSize) * kTextureSize * kSurfaceKinds * 4 / 3; }),
      meshMemory_(engine::MemoryKind::Graphics, "meshes and instances", [this] {
        long long vertices = 0;
        for (const Mesh* mesh : {&box_, &cylinder_, &sphere_, &plane_, &cone_, &wedge_, &sky_}) vertices += mesh->count;
        return vertices * 6 * static_cast<long long>(sizeof(float)) + instanceBytes_;
      }) {
  float tiles[kSurfaceKinds];
  for (int i = 0; i < kSurfaceKinds; ++i) tiles[i] = SurfaceTile(static_cast<engine::Surface>(i));
  for (int road = 0; road < 2; ++road) {
    std::string header = std::string(sh::kShaderHeader) + (road ? "#define ROAD_MARKINGS\n" : "");
    SceneProgram& p = scene_[road];
    p.id = BuildProgram(header.c_str(), sh::kSceneVertex, sh::kSceneFragment, road ? "road" : "scene");
    p.viewProjection = glGetUniformLocation(p.id, "viewProjection");
    p.eye = glGetUniformLocation(p.id, "eye");
    p.light = glGetUniformLocation(p.id, "lightViewProjection");
    p.sun = glGetUniformLocation(p.id, "sun");
    p.haze = glGetUniformLocation(p.id, "haze");
    p.shadowOn = glGetUniformLocation(p.id, "shadowOn");
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "surfaces"), 0);
    glUniform1i(glGetUniformLocation(p.id, "shadowMap"), 1);
    glUniform1fv(glGetUniformLocation(p.id, "tileSize"), kSurfaceKinds, tiles);
  }

  shadowProgram_ = BuildProgram(sh::kShaderHeader, sh::kShadowVertex, sh::kShadowFragment, "shadow");
  shadowLightLoc_ = glGetUniformLocation(shadowProgram_, "lightViewProjection");

  skyProgram_ = BuildProgram(sh::kShaderHeader, sh::kSkyVertex, sh::kSkyFragment, "sky");
  skyViewProjectionLoc_ = glGetUniformLocation(skyProgram_, "viewProjection");
  glUseProgram(0);

  glGenBuffers(1, &instances_);
  box_ = Upload(BoxVertices());
  cylinder_ = Upload(CylinderVertices(kCylinderSegments));
  sphere_ = Upload(SphereVertices(kSphereRings, kSphereSegments));
  plane_ = Upload(PlaneVertices(kPlaneCells));
  cone_ = Upload(ConeVertices(kConeSegments));
  wedge_ = Upload(WedgeVertices());
  glGenTextures(1, &surfaces_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8, kTextureSize, kTextureSize, kSurfaceKinds, 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  MakeShadowMap();
}

bool SceneView::Prepare() {
  // The sky first, then the surfaces a layer at a time, then their mipmaps.
  if (made_ == 0) {
    MakeSky();
  } else if (made_ <= kSurfaceKinds) {
    MakeSurface(made_ - 1);
  } else if (made_ == kSurfaceKinds + 1) {
    FinishSurfaces();
  } else {
    return true;
  }
  ++made_;
  return made_ > kSurfaceKinds + 1;
}

SceneView::~SceneView() {
  for (Mesh* mesh : {&box_, &cylinder_, &sphere_, &plane_, &cone_, &wedge_}) {
    glDeleteBuffers(1, &mesh->vbo);
    glDeleteVertexArrays(1, &mesh->vao);
  }
  glDeleteBuffers(1, &sky_.vbo);
  glDeleteVertexArrays(1, &sky_.vao);
  glDeleteBuffers(1, &instances_);
  glDeleteTextures(1, &surfaces_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteFramebuffers(1, &shadowFbo_);
  for (const SceneProgram& p : scene_) glDeleteProgram(p.id);
  glDeleteProgram(shadowProgram_);
  glDeleteProgram(skyProgram_);
}

void SceneView::MakeSurface(int layer) {
  std::vector<std::uint8_t> grey = SurfaceTexture(static_cast<engine::Surface>(layer), kTextureSize);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, kTextureSize, kTextureSize, 1, GL_RED, GL_UNSIGNED_BYTE,
                  grey.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void SceneView::FinishSurfaces() {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_);
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  // Nearest between mipmap levels: a software renderer pays for each extra fetch.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

namespace {

// The sky's colours at each vertex of a dome: the haze at the horizon deepening to blue
// overhead, clouds from a tiling cover texture on a plane high above, a glow and a disc where
// the sun stands. Seen from the eye, it never changes, so it is worked out once.
std::vector<float> SkyVertices() {
  constexpr int kAround = 72, kUp = 24, kCloudSize = 256;
  std::vector<std::uint8_t> cover = CloudTexture(kCloudSize);
  auto cloudAt = [&](float u, float v) {
    float x = (u - std::floor(u)) * kCloudSize, y = (v - std::floor(v)) * kCloudSize;
    int x0 = static_cast<int>(x) % kCloudSize, y0 = static_cast<int>(y) % kCloudSize;
    int x1 = (x0 + 1) % kCloudSize, y1 = (y0 + 1) % kCloudSize;
    float fx = x - std::floor(x), fy = y - std::floor(y);
    auto at = [&](int i, int j) { return cover[static_cast<std::size_t>(j * kCloudSize + i)] / 255.0f; };
    return glm::mix(glm::mix(at(x0, y0), at(x1, y0), fx), glm::mix(at(x0, y1), at(x1, y1), fx), fy);
  };
  const glm::vec3 zenith(0.22f, 0.45f, 0.82f);
  auto colour = [&](glm::vec3 d) {
    float up = std::max(d.y, 0.0f);
    glm::vec3 sky = glm::mix(kHaze, zenith, std::pow(up, 0.55f));
    glm::vec2 at = glm::vec2(d.x, d.z) / std::max(d.y, 0.04f) * 0.18f;
    float cloud = glm::smoothstep(0.45f, 0.78f, cloudAt(at.x, at.y)) * glm::smoothstep(0.03f, 0.3f, up);
    sky = glm::mix(sky, glm::vec3(0.97f, 0.97f, 0.95f), cloud * 0.85f);
    float toSun = std::max(glm::dot(d, kSun), 0.0f);
    sky += glm::vec3(1.0f, 0.9f, 0.7f) * (std::pow(toSun, 12.0f) * 0.2f);
    if (d.y < 0.0f) sky = kHaze * 0.92f;
    return glm::min(sky, glm::vec3(1.0f));
  };
  std::vector<float> v;
  auto push = [&](glm::vec3 d, glm::vec3 c) { v.insert(v.end(), {d.x, d.y, d.z, c.r, c.g, c.b}); };
  auto direction = [&](int i, int j) {
    float around = 2 * kPi * static_cast<float>(i) / kAround;
    float elevation = glm::radians(-12.0f + 102.0f * static_cast<float>(j) / kUp);
    return glm::vec3(std::cos(elevation) * std::cos(around), std::sin(elevation),
                     std::cos(elevation) * std::sin(around));
  };
  for (int j = 0; j < kUp; ++j)
    for (int i = 0; i < kAround; ++i) {
      glm::vec3 p[4] = {direction(i, j), direction(i + 1, j), direction(i + 1, j + 1), direction(i, j + 1)};
      for (int k : {0, 1, 2, 0, 2, 3}) push(p[k], colour(p[k]));
    }
  // The sun's disc, drawn over the dome.
  glm::vec3 a = glm::normalize(glm::cross(kSun, glm::vec3(0, 1, 0))), b = glm::cross(a, kSun);
  const float disc = 0.025f;
  for (int i = 0; i < 24; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / 24, a1 = 2 * kPi * static_cast<float>(i + 1) / 24;
    push(kSun, glm::vec3(1.0f, 0.98f, 0.9f));
    push(glm::normalize(kSun + (a * std::cos(a0) + b * std::sin(a0)) * disc), glm::vec3(1.0f, 0.96f, 0.85f));
    push(glm::normalize(kSun + (a * std::cos(a1) + b * std::sin(a1)) * disc), glm::vec3(1.0f, 0.96f, 0.85f));
  }
  return v;
}

}  // namespace

void SceneView::MakeSky() {
  std::vector<float> v = SkyVertices();
  sky_.count = static_cast<GLsizei>(v.size() / 6);
  glGenVertexArrays(1, &sky_.vao);
  glGenBuffers(1, &sky_.vbo);
  glBindVertexArray(sky_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, sky_.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
}

void SceneView::SetShadowMapSize(int size) {
  if (size == shadowSize_) return;
  shadowSize_ = size;
  glDeleteTextures(1, &shadowMap_);
  glDeleteFramebuffers(1, &shadowFbo_);
  MakeShadowMap();
}

void SceneView::SetShadowCache(bool on) {
  cacheShadows_ = on;
  if (!on) shadowCache_.Release();
}

void SceneView::MakeShadowMap() {
  glGenTextures(1, &shadowMap_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Edge clamping; the shader itself treats what lies outside the map as lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowDirty_ = {0, 0, shadowSize_, shadowSize_};  // what the first frame clears: all of it
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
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
  // Per instance: the model matrix, the normals' matrix, the colour and the surface.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  auto attribute = [](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offset));
    glVertexAttribDivisor(location, 1);
  };
  for (GLuint column = 0; column < 4; ++column) attribute(2 + column, 4, offsetof(Instance, model) + column * 16);
  for (GLuint column = 0; column < 3; ++column) attribute(6 + column, 3, offsetof(Instance, normal) + column * 12);
  attribute(9, 4, offsetof(Instance, color));
  attribute(10, 4, offsetof(Instance, extra));
  glBindVertexArray(0);
  return mesh;
}

SceneView::Instance SceneView::InstanceOf(const Item& item) {
  Instance instance;
  std::memcpy(instance.model, glm::value_ptr(item.model), sizeof instance.model);
  // A flat plane has no thickness: give the normals a frame they can be turned by.
  glm::mat3 frame(item.model);
  for (int i = 0; i < 3; ++i)
    if (glm::length(frame[i]) < 1e-4f)
      frame[i] = glm::normalize(glm::cross(frame[(i + 1) % 3], frame[(i + 2) % 3])) * 1e-4f;
  glm::mat3 normal = glm::inverseTranspose(frame);
  std::memcpy(instance.normal, glm::value_ptr(normal), sizeof instance.normal);
  std::memcpy(instance.color, glm::value_ptr(item.color), sizeof instance.color);
  instance.extra[0] = item.surface;
  instance.extra[1] = item.glow;
  instance.extra[2] = item.road;
  instance.extra[3] = 0.0f;
  return instance;
}

void SceneView::Collect(const std::vector<Item>& items, std::vector<Run>& runs) {
  runs.clear();
  std::size_t first = 0;
  while (first < items.size()) {
    std::size_t last = first;
    while (last < items.size() && items[last].mesh == items[first].mesh && items[last].road == items[first].road)
      ++last;
    runs.push_back({items[first].mesh, batch_.size(), last - first, items[first].road > 0.5f});
    for (std::size_t i = first; i < last; ++i) batch_.push_back(InstanceOf(items[i]));
    first = last;
  }
}

void SceneView::Upload() {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  instanceBytes_ = static_cast<long long>(batch_.size() * sizeof(Instance));
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), batch_.data(), GL_STREAM_DRAW);
}

// Each run is one instanced draw; its instance attributes start at its first instance.
void SceneView::DrawRuns(const std::vector<Run>& runs, bool scene) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  int program = -1;
  for (const Run& run : runs) {
    if (scene && program != static_cast<int>(run.road)) {
      program = static_cast<int>(run.road);
      glUseProgram(scene_[program].id);
    }
    glBindVertexArray(run.mesh->vao);
    std::size_t base = run.first * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
      glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + column * 16));
    for (GLuint column = 0; column < 3; ++column)
      glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, normal) + column * 12));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, extra)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, run.mesh->count, static_cast<GLsizei>(run.count));
  }
}

void SceneView::DrawShadowMap(const glm::mat4& light, TexelRect cover, const ShadowPlan* plan) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(shadowLightLoc_, 1, GL_FALSE, glm::value_ptr(light));
  auto drawCasters = [this](const std::vector<Run>& runs) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    DrawRuns(runs);
    glDisable(GL_POLYGON_OFFSET_FILL);
  };
  if (plan && plan->redraw) {
    shadowCache_.BeginRedraw(*plan);
    drawCasters(keptRuns_);
    glDisable(GL_SCISSOR_TEST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  // Clearing the whole map is a software renderer's biggest single cost: only what last frame's
  // casters or this frame's cover is cleared (or filled from the kept map); the rest still holds
  // the far depth.
  TexelRect drawn = plan ? Union(cover, plan->keptCover) : cover;
  TexelRect clear = Union(shadowDirty_, drawn);
  if (plan) {
    shadowCache_.CopyInto(shadowFbo_, *plan, clear);
  } else if (!clear.empty()) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(clear.x0, clear.y0, clear.x1 - clear.x0, clear.y1 - clear.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  if (!cover.empty()) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(cover.x0, cover.y0, cover.x1 - cover.x0, cover.y1 - cover.y0);
    drawCasters(casterRuns_);
  }
  glDisable(GL_SCISSOR_TEST);
  shadowDirty_ = drawn;
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
}

namespace {

// The ground a little ahead of the camera, where the machines stand: the middle of the sun's view.
glm::vec3 ShadowFocus(const ViewPoint& eye) {
  glm::mat3 toWorld = glm::transpose(glm::mat3(eye.view));
  glm::vec3 forward = toWorld * glm::vec3(0, 0, 1);  // the view's +z is the world's forward (mirrored)
  forward.y = 0.0f;
  forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  glm::vec3 focus = eye.position + forward * (kShadowReach * 0.45f);
  focus.y = 0.0f;
  return focus;
}

// The sun's eye this far up its rays from the focus: about kSunDistance, at a whole step of
// distance along them from the world's origin, so that as the focus slides the depth of what
// stands stays the same and the sun's view only slides (what it saw can be kept and copied).
float SunDistance(glm::vec3 focus) {
  constexpr float kDepthStep = 20.0f;
  float along = glm::dot(focus, kSun);
  return kSunDistance + std::round(along / kDepthStep) * kDepthStep - along;
}

}  // namespace

glm::mat4 SceneView::LightViewProjection(const ViewPoint& eye) const {
  glm::vec3 focus = ShadowFocus(eye);
  glm::vec3 sunEye = focus + kSun * SunDistance(focus);
  // The same turn every frame, not worked out anew from the eye: a kept map compares it exactly.
  static const glm::mat4 turn = glm::lookAt(glm::vec3(0.0f), -kSun, glm::vec3(0, 1, 0));
  glm::mat4 view = turn;
  view[3] = glm::vec4(-glm::vec3(turn * glm::vec4(sunEye, 0.0f)), 1.0f);
  // Snapped to whole texels so that the shadows' edges stand still while the camera moves.
  float texel = 2.0f * kShadowReach / static_cast<float>(shadowSize_);
  view[3].x -= std::fmod(view[3].x, texel);
  view[3].y -= std::fmod(view[3].y, texel);
  return glm::ortho(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, kShadowNear, kShadowFar) * view;
}

bool SceneView::Draw(engine::World& world, int width, int height, GLuint target, ScreenBox region) {
  target_ = target;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  std::optional<ViewPoint> eye = ChooseViewPoint(world);
  if (!eye) {
    glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return false;
  }
  while (!Prepare()) {}

  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  glm::mat4 projection = glm::perspective(glm::radians(eye->fieldOfView), aspect, kNear, kFar);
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
        case engine::Primitive::Cone:
          mesh = &cone_;
          break;
        case engine::Primitive::Wedge:
          mesh = &wedge_;
          break;
      }
      glm::mat4 model = object.transform().localToWorld() * glm::scale(glm::mat4(1.0f), renderer->size);
      Item item{mesh, model, renderer->color, glm::distance(glm::vec3(model[3]), eye->position)};
      item.key = &*renderer;
      item.surface =
          static_cast<float>(renderer->surface == engine::Surface::Road ? engine::Surface::Asphalt : renderer->surface);
      item.road = renderer->surface == engine::Surface::Road ? 1.0f : 0.0f;
      if (renderer->primitive == engine::Primitive::Plane && glm::length(glm::vec3(model[0])) >= 100.0f &&
          glm::length(glm::vec3(model[2])) >= 100.0f)
        sceneHasGround = true;
      (renderer->color.a < 1.0f ? blended_ : opaque_).push_back(item);
    }
    for (auto& system : object.GetComponents<engine::ParticleSystem>()) {
      if (!system->enabled()) continue;
      particles_.clear();
      system->Particles(particles_);
      for (const engine::Particle& p : particles_) {
        if (p.color.a <= 0.01f) continue;
        glm::mat4 model = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) *
                          glm::scale(glm::mat4(1.0f), p.size);
        Item item{&box_, model, p.color, glm::distance(p.position, eye->position)};
        item.glow = p.glow;
        (p.color.a < 1.0f ? blended_ : opaque_).push_back(item);
      }
    }
    return true;
  });

  // Solids, then roads, then planes (grounds), which do not cast shadows; within each, near
  // things first, so that the depth test spares the shading of what they hide.
  auto rank = [this](const Item& item) { return item.mesh == &plane_ ? 2 : (item.road > 0.5f ? 1 : 0); };
  std::sort(opaque_.begin(), opaque_.end(), [&](const Item& a, const Item& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.distance < b.distance;
  });
  if (!sceneHasGround) {
    Item ground{&plane_,
                glm::scale(glm::translate(glm::mat4(1.0f), {0, -0.03f, 0}), {3000, 1, 3000}),
                {0.62f, 0.6f, 0.45f, 1.0f},
                1e9f};
    ground.surface = static_cast<float>(engine::Surface::Dirt);
    opaque_.push_back(ground);
  }
  // Faint markers, glass and fading particles last, farthest first.
  std::sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

  // The sun's depth: the solids only, and of those only what can cast a shadow inside the map.
  glm::mat4 light = LightViewProjection(*eye);
  casters_.clear();
  keptCasters_.clear();
  solids_.clear();
  solidItems_.clear();
  const int size = shadowSize_;
  const TexelRect inner{1, 1, size - 1, size - 1};  // the outermost texels stay clear: beyond the map is lit
  TexelRect cover;
  for (Item& item : opaque_) {
    if (item.mesh == &plane_) continue;
    // A thin slab lying on the ground (a road, a mat) would only shade a sliver beside itself.
    float thickness = std::fabs(item.model[0].y) + std::fabs(item.model[1].y) + std::fabs(item.model[2].y);
    if (thickness <= 0.3f && item.model[3].y + thickness * 0.5f <= 0.15f) continue;
    // The primitives fit in the unit cube: its bounds as the sun sees them (an orthographic view).
    glm::vec3 centre(light * item.model[3]), half(0.0f);
    for (int i = 0; i < 3; ++i) half += glm::abs(glm::vec3(light * item.model[i])) * 0.5f;
    glm::vec3 lo = centre - half, hi = centre + half;
    bool inView = !(hi.x < -1.0f || lo.x > 1.0f || hi.y < -1.0f || lo.y > 1.0f || hi.z < -1.0f || lo.z > 1.0f);
    item.casts = inView;
    // In texels, with a margin for the filter.
    auto texel = [size](float ndc) { return (ndc * 0.5f + 0.5f) * static_cast<float>(size); };
    auto floorOf = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))); };
    auto ceilOf = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f))); };
    TexelRect texels{floorOf(texel(lo.x)) - 2, floorOf(texel(lo.y)) - 2, ceilOf(texel(hi.x)) + 2,
                     ceilOf(texel(hi.y)) + 2};
    if (cacheShadows_) {
      solids_.push_back({item.key, item.model, texels, inView});
      solidItems_.push_back(&item);
    } else if (inView) {
      casters_.push_back(item);
      cover = Union(cover, Intersection(texels, inner));
    }
  }
  // With the cache, what it keeps is drawn only when it draws its map again.
  std::optional<ShadowPlan> plan;
  if (cacheShadows_) {
    plan = shadowCache_.Plan(light, size, solids_);
    for (std::size_t i = 0; i < solids_.size(); ++i) {
      if (!solids_[i].inView) continue;
      if (plan->kept[i]) {
        if (plan->redraw) keptCasters_.push_back(*solidItems_[i]);
        continue;
      }
      casters_.push_back(*solidItems_[i]);
      cover = Union(cover, Intersection(solids_[i].texels, inner));
    }
  }

  batch_.clear();
  Collect(opaque_, opaqueRuns_);
  Collect(blended_, blendedRuns_);
  Collect(casters_, casterRuns_);
  Collect(keptCasters_, keptRuns_);
  Upload();
  DrawShadowMap(light, cover, plan ? &*plan : nullptr);
  glViewport(0, 0, width, height);
  bool part = !region.empty() && region != ScreenBox{0, 0, width, height};
  if (part) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(region.x0, height - region.y1, region.x1 - region.x0, region.y1 - region.y0);  // rows from the bottom
  }

  glClearColor(kHaze.r, kHaze.g, kHaze.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE0);

  // The scene reads the map in texture coordinates: [-1, 1] mapped to [0, 1].
  glm::mat4 toTexture = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
  glm::mat4 lightTexture = toTexture * light;
  for (const SceneProgram& p : scene_) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(p.light, 1, GL_FALSE, glm::value_ptr(lightTexture));
    glUniform3fv(p.eye, 1, glm::value_ptr(eye->position));
    glUniform3fv(p.sun, 1, glm::value_ptr(kSun));
    glUniform3fv(p.haze, 1, glm::value_ptr(kHaze));
    glUniform1f(p.shadowOn, 1.0f);
  }
  glDisable(GL_CULL_FACE);  // flat planes and mirrored frames: both faces show
  DrawRuns(opaqueRuns_, true);

  // The sky where nothing was drawn: at the far plane, behind everything.
  glDepthMask(GL_FALSE);
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(skyViewProjectionLoc_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glBindVertexArray(sky_.vao);
  glDrawArrays(GL_TRIANGLES, 0, sky_.count);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawRuns(blendedRuns_, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  if (part) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  ++drawn_;
  if (keepList_) KeepList(*eye, projection, width, height);
  return true;
}

void SceneView::KeepDrawList(bool keep) {
  keepList_ = keep;
  if (!keep) list_ = DrawList{};
}

void SceneView::KeepList(const ViewPoint& eye, const glm::mat4& projection, int width, int height) {
  DrawList& list = list_;
  list.frame = drawn_;
  list.width = width;
  list.height = height;
  list.view = eye.view;
  list.projection = projection;
  list.eye = eye.position;
  list.fieldOfView = eye.fieldOfView;
  list.nearPlane = kNear;
  list.farPlane = kFar;
  list.sun = kSun;
  list.haze = kHaze;
  // As the scene's vertex shader fades to the haze.
  list.hazeFrom = 70.0f;
  list.hazeTo = 400.0f;
  list.hazeMost = 0.8f;
  list.shadowMapSize = shadowSize_;
  list.shadowFocus = ShadowFocus(eye);
  list.shadowReach = kShadowReach;
  list.shadowDistance = SunDistance(list.shadowFocus);
  list.shadowNear = kShadowNear;
  list.shadowFar = kShadowFar;
  list.items.clear();
  auto primitive = [this](const Mesh* mesh) {
    if (mesh == &cylinder_) return engine::Primitive::Cylinder;
    if (mesh == &sphere_) return engine::Primitive::Sphere;
    if (mesh == &plane_) return engine::Primitive::Plane;
    if (mesh == &cone_) return engine::Primitive::Cone;
    if (mesh == &wedge_) return engine::Primitive::Wedge;
    return engine::Primitive::Box;
  };
  for (const std::vector<Item>* items : {&opaque_, &blended_})
    for (const Item& item : *items)
      list.items.push_back({primitive(item.mesh), item.model, item.color, static_cast<int>(item.surface + 0.5f),
                            item.road > 0.5f, item.glow, item.casts, items == &blended_});
}

SceneAssets SceneView::Assets() {
  SceneAssets assets;
  // By engine::Primitive: Box, Cylinder, Sphere, Plane, Cone, Wedge.
  assets.primitives = {BoxVertices(),
                       CylinderVertices(kCylinderSegments),
                       SphereVertices(kSphereRings, kSphereSegments),
                       PlaneVertices(kPlaneCells),
                       ConeVertices(kConeSegments),
                       WedgeVertices()};
  assets.sky = SkyVertices();
  assets.textureSize = kTextureSize;
  for (int i = 0; i < kSurfaceKinds; ++i) {
    assets.surfaces.push_back(SurfaceTexture(static_cast<engine::Surface>(i), kTextureSize));
    assets.surfaceTiles.push_back(SurfaceTile(static_cast<engine::Surface>(i)));
  }
  return assets;
}

}  // namespace render
