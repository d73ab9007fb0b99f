/*
 * Turns shapes, text lines and pictures into triangles in window pixels and draws them through two
 * shader programs. Begin has to come before any drawing call, since it opens the first batch that
 * Use looks at; each call then appends vertices to one shared list, and Use starts a new batch
 * where the texture changes. End draws the batches in the order of the calls, so what was drawn
 * later lies on top. Curves are made of short straight segments, their number growing with the
 * radius.
 */
#include "app/render/draw2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/render/gl_util.h"
#include "app/render/shader_header.h"

namespace render {
namespace {

// Pixels become clip coordinates with y flipped: on an 800 by 600 screen (0, 0) goes to (-1, 1)
// and (800, 600) to (1, -1). The kind travels as a float, so half is added before the cut to int,
// and it is flat so that it is not blended across a triangle.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in float kind;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColor;
flat out int vKind;
void main() {
  vUv = uv;
  vColor = color;
  vKind = int(kind + 0.5);
  gl_Position = vec4(position.x / screen.x * 2.0 - 1.0, 1.0 - position.y / screen.y * 2.0, 0.0, 1.0);
}
)";

// Text is coverage in a texture's red channel: the colour with that alpha. Pictures are
// premultiplied RGBA (filtered so), brought back to plain colour and tinted; a grey one keeps
// only its lightness.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vKind;
uniform sampler2D image;
out vec4 outColor;
void main() {
  if (vKind == 1) {
    outColor = vec4(vColor.rgb, vColor.a * texture(image, vUv).r);
  } else {
    vec4 texel = texture(image, vUv);
    vec3 rgb = texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0);
    if (vKind == 3) rgb = vec3(dot(rgb, vec3(0.3, 0.59, 0.11)));
    outColor = vec4(rgb, texel.a) * vColor;
  }
}
)";

// Shapes alone (most of the overlay's pixels: banners, buttons) by a fragment program of their own
// (the vertex program is the same): a software renderer pays for the textured kinds' branches at
// every pixel.
constexpr const char* kShapeFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

constexpr float kPi = 3.14159265f;
constexpr glm::vec4 kNoUv(0.0f);

// Four segments for every five pixels of radius, within limits: radius 50 gives 40, radius 10
// would give 8 and gets 12, radius 200 would give 160 and gets 96.
int Segments(float radius) { return std::clamp(static_cast<int>(radius * 0.8f), 12, 96); }

}  // namespace

// Needs a current GL context. The attribute locations are fixed in the vertex program both
// programs share, so one vertex array serves both; uniform locations belong to a program, so
// "screen" is looked up in each.
Draw2D::Draw2D() {
  program_ = BuildProgram(shaders::kShaderHeader, kVertex, kFragment, "2D");
  screenLoc_ = glGetUniformLocation(program_, "screen");
  shapes_ = BuildProgram(shaders::kShaderHeader, kVertex, kShapeFragment, "2D shapes");
  shapesScreenLoc_ = glGetUniformLocation(shapes_, "screen");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, kind)));
  glBindVertexArray(0);
  vertices_.reserve(6 * 1024);
}

Draw2D::~Draw2D() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
  glDeleteProgram(shapes_);
}

void Draw2D::Begin(int width, int height) {
  width_ = width;
  height_ = height;
  vertices_.clear();
  batches_.clear();
  // Cleared here and not in End, so opaque() can still be read after the frame is drawn, until the
  // next Begin.
  opaque_.clear();
  batches_.push_back({kNoTexture, 0});
}

void Draw2D::End() {
  if (vertices_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  // Rect's triangles run clockwise on the screen and Line's the other way, so culling either side
  // would lose shapes.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that the target's coverage adds up: half opaque over opaque
  // gives 0.5 + 1 * 0.5 = 1, where the colour's factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Each program keeps its own copy of the screen size, so both are set every frame; the textured
  // one is left in use, which is what inUse starts from.
  glUseProgram(shapes_);
  glUniform2f(shapesScreenLoc_, static_cast<float>(width_), static_cast<float>(height_));
  glUseProgram(program_);
  glUniform2f(screenLoc_, static_cast<float>(width_), static_cast<float>(height_));
  GLuint inUse = program_;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  bufferBytes_ = static_cast<long long>(vertices_.size() * sizeof(Vertex));
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), vertices_.data(), GL_STREAM_DRAW);
  for (std::size_t i = 0; i < batches_.size(); ++i) {
    // A batch ends where the next begins, the last at the end of the list: firsts 0, 6 and 18 with
    // 24 vertices draw 6, 12 and 6.
    std::size_t end = i + 1 < batches_.size() ? batches_[i + 1].first : vertices_.size();
    if (end == batches_[i].first) continue;
    GLuint program = batches_[i].texture == kNoTexture ? shapes_ : program_;
    if (program != inUse) glUseProgram(inUse = program);
    if (program == program_) glBindTexture(GL_TEXTURE_2D, batches_[i].texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batches_[i].first), static_cast<GLsizei>(end - batches_[i].first));
  }
  vertices_.clear();
  batches_.clear();
}

// Has to run before the vertices it is meant for are appended. A batch still empty is given the
// new texture instead of being left behind: text as the first thing in a frame takes over the
// batch Begin opened.
void Draw2D::Use(GLuint texture) {
  if (texture == batches_.back().texture) return;
  if (batches_.back().first == vertices_.size())
    batches_.back().texture = texture;  // nothing drawn with the one before
  else
    batches_.push_back({texture, vertices_.size()});
}

// Corners go around the quad, p0 at the uv's first corner and p2 at its opposite; the two
// triangles share the edge between them. Only shapes choose their batch here: for the other kinds
// the caller calls Use with the texture first.
void Draw2D::Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, glm::vec4 c, glm::vec4 uv, Kind kind) {
  if (kind == kShape) Use(kNoTexture);
  auto k = static_cast<float>(kind);
  auto v = [&](glm::vec2 p, float u, float w) { vertices_.push_back({p.x, p.y, u, w, c.r, c.g, c.b, c.a, k}); };
  v(p0, uv.x, uv.y);
  v(p1, uv.z, uv.y);
  v(p2, uv.z, uv.w);
  v(p0, uv.x, uv.y);
  v(p2, uv.z, uv.w);
  v(p3, uv.x, uv.w);
}

void Draw2D::Rect(float x, float y, float w, float h, glm::vec4 color) {
  if (color.a <= 0.0f || w <= 0.0f || h <= 0.0f) return;
  // Listed only at full alpha and after the empty ones are dropped, since whoever reads the list
  // takes these areas as hidden.
  if (color.a >= 1.0f) opaque_.emplace_back(x, y, w, h);
  Quad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, color, kNoUv, kShape);
}

// The side bars start below the top one and stop above the bottom one, so a translucent colour is
// not laid twice at the corners: 40 high and 2 thick, the sides are 36.
void Draw2D::Frame(float x, float y, float w, float h, float t, glm::vec4 color) {
  Rect(x, y, w, t, color);
  Rect(x, y + h - t, w, t, color);
  Rect(x, y + t, t, h - 2 * t, color);
  Rect(x + w - t, y + t, t, h - 2 * t, color);
}

void Draw2D::Textured(GLuint texture, float x, float y, float w, float h, glm::vec4 color, glm::vec4 uv) {
  Use(texture);
  Quad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, color, uv, kCoverage);
}

void Draw2D::Picture(GLuint texture, float x, float y, float w, float h, glm::vec4 tint, glm::vec4 uv, bool grey) {
  // Leaves before Use, so an invisible picture does not split a batch.
  if (tint.a <= 0.0f || w <= 0.0f || h <= 0.0f) return;
  Use(texture);
  Quad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, tint, uv, grey ? kGreyPicture : kPicture);
}

void Draw2D::Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
  Use(kNoTexture);
  for (glm::vec2 p : {a, b, c}) vertices_.push_back({p.x, p.y, 0, 0, color.r, color.g, color.b, color.a, kShape});
}

void Draw2D::Disc(glm::vec2 center, float radius, glm::vec4 color) {
  int n = Segments(radius);
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
    Triangle(center, center + radius * glm::vec2(std::cos(a0), std::sin(a0)),
             center + radius * glm::vec2(std::cos(a1), std::sin(a1)), color);
  }
}

void Draw2D::Ring(glm::vec2 center, float inner, float outer, glm::vec4 color) {
  int n = Segments(outer);
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
    glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    Quad(center + inner * d0, center + outer * d0, center + outer * d1, center + inner * d1, color, kNoUv, kShape);
  }
}

// Takes its share of the full ring's segments: at outer radius 50 a quarter turn gets about 10 of
// 40. A negative sweep runs the other way, and a zero one still makes a single quad, without area.
void Draw2D::Arc(glm::vec2 center, float inner, float outer, float from, float sweep, glm::vec4 color) {
  int n = std::max(1, static_cast<int>(std::ceil(static_cast<float>(Segments(outer)) * std::fabs(sweep) / (2 * kPi))));
  for (int i = 0; i < n; ++i) {
    float a0 = from + sweep * static_cast<float>(i) / static_cast<float>(n);
    float a1 = from + sweep * static_cast<float>(i + 1) / static_cast<float>(n);
    glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    Quad(center + inner * d0, center + outer * d0, center + outer * d1, center + inner * d1, color, kNoUv, kShape);
  }
}

void Draw2D::Line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color) {
  glm::vec2 d = b - a;
  float length = glm::length(d);
  // A line without length has no direction, and the division below would be by zero.
  if (length <= 0.0f) return;
  glm::vec2 n = glm::vec2(-d.y, d.x) / length * (thickness * 0.5f);
  Quad(a + n, b + n, b - n, a - n, color, kNoUv, kShape);
}

// Ten triangles, 36 degrees apart, starting at -90 degrees, which is straight up because y grows
// downwards. Even steps go from a tip to a notch, odd ones back to the next tip.
void Draw2D::Star(glm::vec2 center, float outer, float inner, glm::vec4 color) {
  for (int i = 0; i < 10; ++i) {
    float a0 = -kPi / 2 + kPi * static_cast<float>(i) / 5.0f;
    float a1 = -kPi / 2 + kPi * static_cast<float>(i + 1) / 5.0f;
    float r0 = i % 2 == 0 ? outer : inner, r1 = i % 2 == 0 ? inner : outer;
    Triangle(center, center + r0 * glm::vec2(std::cos(a0), std::sin(a0)),
             center + r1 * glm::vec2(std::cos(a1), std::sin(a1)), color);
  }
}

}  // namespace render
