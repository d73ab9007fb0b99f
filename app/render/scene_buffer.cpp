#include "app/render/scene_buffer.h"

#include <algorithm>

#include "app/render/gl_util.h"
#include "app/render/shader_header.h"

namespace render {
namespace {

// One triangle that covers the screen, its corners from the vertex number.
constexpr const char* kVertex = R"(
out vec2 uv;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  uv = corner * 0.5 + 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The view is the corner viewSize of a texture of roomSize; half a texel in from its edges, so
// that the filter never reads what lies beyond it.
constexpr const char* kFragment = R"(
in vec2 uv;
uniform sampler2D view;
uniform vec2 viewSize, roomSize;
out vec4 outColor;
void main() {
  vec2 texel = clamp(uv * viewSize, vec2(0.5), viewSize - 0.5);
  outColor = vec4(texture(view, texel / roomSize).rgb, 1.0);
}
)";

}  // namespace

SceneBuffer::SceneBuffer() {
  program_ = BuildProgram(shaders::kShaderHeader, kVertex, kFragment, "scaled view");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "view"), 0);
  viewSizeLoc_ = glGetUniformLocation(program_, "viewSize");
  roomSizeLoc_ = glGetUniformLocation(program_, "roomSize");
  glUseProgram(0);
  glGenVertexArrays(1, &vao_);
}

SceneBuffer::~SceneBuffer() {
  Release();
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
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

void SceneBuffer::ShowOn(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  glUniform2f(viewSizeLoc_, static_cast<float>(width_), static_cast<float>(height_));
  glUniform2f(roomSizeLoc_, static_cast<float>(roomWidth_), static_cast<float>(roomHeight_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace render
