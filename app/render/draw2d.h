// Two-dimensional drawing in window pixels (origin at the top left): coloured rectangles,
// shapes, lines of text and pictures from the sprite atlas, batched into as few draw calls as
// the textures allow. What is drawn between Begin and End is kept and drawn at End, in one
// upload: what lies under it can be drawn in between, knowing which parts it will cover.
#pragma once

#include <glm/glm.hpp>
#include "app/render/gl.h"
#include "platform/engine/memory_use.h"

#include <vector>

namespace render {

class Draw2D {
 public:
  Draw2D();
  ~Draw2D();
  Draw2D(const Draw2D&) = delete;
  Draw2D& operator=(const Draw2D&) = delete;

  // Starts keeping a frame's drawing for a screen of this size.
  void Begin(int width, int height);
  // Draws what was kept over the current framebuffer.
  void End();
  // The opaque rectangles kept so far (x, y, w, h): what is under them will not show.
  const std::vector<glm::vec4>& opaque() const { return opaque_; }

  void Rect(float x, float y, float w, float h, glm::vec4 color);
  // The outline of a rectangle, `thickness` pixels inside it.
  void Frame(float x, float y, float w, float h, float thickness, glm::vec4 color);
  // A one-channel texture's coverage (its red channel) in the colour: a line of text.
  void Textured(GLuint texture, float x, float y, float w, float h, glm::vec4 color,
                glm::vec4 uv = {0.0f, 0.0f, 1.0f, 1.0f});
  // A part of a premultiplied RGBA texture (a sprite of the atlas) times the tint; `grey`
  // draws it without its colours (a control that cannot be used).
  void Picture(GLuint texture, float x, float y, float w, float h, glm::vec4 tint, glm::vec4 uv, bool grey = false);
  void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
  void Disc(glm::vec2 center, float radius, glm::vec4 color);
  void Ring(glm::vec2 center, float inner, float outer, glm::vec4 color);
  // The part of a ring from `from` radians sweeping `sweep` radians (clockwise on the screen).
  void Arc(glm::vec2 center, float inner, float outer, float from, float sweep, glm::vec4 color);
  void Line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color);
  void Star(glm::vec2 center, float outer, float inner, glm::vec4 color);

 private:
  // What a vertex's fragment is made of (see the fragment shader).
  enum Kind : int { kShape = 0, kCoverage = 1, kPicture = 2, kGreyPicture = 3 };
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float kind;
  };
  // The vertices from `first` on, drawn with one texture (none: shapes alone).
  static constexpr GLuint kNoTexture = 0;
  struct Batch {
    GLuint texture;
    std::size_t first;
  };
  void Use(GLuint texture);
  void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, glm::vec4 color, glm::vec4 uv, Kind kind);

  GLuint program_ = 0, shapes_ = 0, vao_ = 0, vbo_ = 0;
  GLint screenLoc_ = -1, shapesScreenLoc_ = -1;
  int width_ = 1, height_ = 1;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<glm::vec4> opaque_;
  long long bufferBytes_ = 0;  // the vertex buffer as last uploaded
  engine::MemorySource memory_{engine::MemoryKind::Graphics, "2D vertices", [this] { return bufferBytes_; }};
};

}  // namespace render
