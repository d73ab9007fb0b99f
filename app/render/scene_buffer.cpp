#include "app/render/scene_buffer.h"

#include <algorithm>
#include <utility>

#include "app/render/gl_util.h"
#include "app/render/shader_header.h"

namespace render {
namespace {

// One triangle that covers the screen, its corners from the vertex number; the view is the
// corner viewSize of a texture of roomSize.
constexpr const char* kVertex = R"(
uniform vec2 viewSize, roomSize;
out vec2 uv;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  uv = (corner * 0.5 + 0.5) * viewSize / roomSize;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// Half a texel in from the view's edges, so that the filter never reads what lies beyond it.
constexpr const char* kEdgeFragment = R"(
in vec2 uv;
uniform sampler2D view;
uniform vec2 viewSize, roomSize;
out vec4 outColor;
void main() {
  vec2 texel = clamp(uv * roomSize, vec2(0.5), viewSize - 0.5);
  outColor = vec4(texture(view, texel / roomSize).rgb, 1.0);
}
)";

// Where the filter stays within the view, or its edge is the texture's (which clamps).
constexpr const char* kInnerFragment = R"(
in vec2 uv;
uniform sampler2D view;
out vec4 outColor;
void main() { outColor = vec4(texture(view, uv).rgb, 1.0); }
)";

}  // namespace

SceneBuffer::SceneBuffer() {
  for (auto [program, fragment] : {std::pair{&edge_, kEdgeFragment}, std::pair{&inner_, kInnerFragment}}) {
    program->id = BuildProgram(shaders::kShaderHeader, kVertex, fragment, "scaled view");
    glUseProgram(program->id);
    glUniform1i(glGetUniformLocation(program->id, "view"), 0);
    program->viewSize = glGetUniformLocation(program->id, "viewSize");
    program->roomSize = glGetUniformLocation(program->id, "roomSize");
  }
  glUseProgram(0);
  glGenVertexArrays(1, &vao_);
}

SceneBuffer::~SceneBuffer() {
  Release();
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(edge_.id);
  glDeleteProgram(inner_.id);
}

void SceneBuffer::Release() {
  if (roomWidth_ == 0) return;
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
  width_ = height_ = roomWidth_ = roomHeight_ = 0;
}

void SceneBuffer::Bind(int width, int height, int roomWidth, int roomHeight) {
  roomWidth = std::max(roomWidth, width);
  roomHeight = std::max(roomHeight, height);
  if (roomWidth != roomWidth_ || roomHeight != roomHeight_) {
    Release();
    roomWidth_ = roomWidth;
    roomHeight_ = roomHeight;
    glGenTextures(1, &colour_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, roomWidth, roomHeight);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, roomWidth, roomHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  width_ = width;
  height_ = height;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void SceneBuffer::ShowOn(int width, int height, const std::vector<ScreenBox>& parts) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glBindVertexArray(vao_);
  // The screen's pixels whose filter may reach past the view's right or top edge into the rest
  // of the buffer: those within half a texel of it, and one more for rounding.
  const ScreenBox screen{0, 0, width, height};
  int right = width_ < roomWidth_ ? width / width_ + 2 : 0;
  int top = height_ < roomHeight_ ? height / height_ + 2 : 0;
  const ScreenBox inner{0, top, width - right, height};
  const ScreenBox edges[2] = {{width - right, 0, width, height}, {0, 0, width - right, top}};
  std::vector<ScreenBox> whole{screen};
  const std::vector<ScreenBox>& shown = parts.empty() ? whole : parts;
  glEnable(GL_SCISSOR_TEST);
  auto draw = [&](const Program& program, const ScreenBox& region) {
    glUseProgram(program.id);
    glUniform2f(program.viewSize, static_cast<float>(width_), static_cast<float>(height_));
    glUniform2f(program.roomSize, static_cast<float>(roomWidth_), static_cast<float>(roomHeight_));
    for (const ScreenBox& part : shown) {
      ScreenBox box = Intersection(part, region);
      if (box.empty()) continue;
      glScissor(box.x0, height - box.y1, box.x1 - box.x0, box.y1 - box.y0);  // rows from the bottom
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
  };
  draw(inner_, inner);
  if (right > 0 || top > 0)
    for (const ScreenBox& edge : edges) draw(edge_, edge);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace render
