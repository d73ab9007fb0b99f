// The buffer the 3D view is drawn into when it is drawn at fewer pixels than the screen's:
// a colour texture and a depth buffer, made at the size asked for, and scaled up filtered onto
// the screen's framebuffer (a triangle over the whole screen sampling it: a software renderer
// runs that through its fast shading path, where a scaling blit takes a slow general one),
// under the canvases, which are drawn there at full resolution. It is made at the largest size
// the view is drawn at and a smaller view takes its corner: a step of the dynamic scale then
// makes no new textures (a slow frame of its own, and memory given and taken back).
#pragma once

#include <vector>

#include "app/render/gl.h"
#include "app/render/overlay_cover.h"
#include "platform/engine/memory_use.h"

namespace render {

class SceneBuffer {
 public:
  SceneBuffer();
  ~SceneBuffer();
  SceneBuffer(const SceneBuffer&) = delete;
  SceneBuffer& operator=(const SceneBuffer&) = delete;

  // Binds the buffer for drawing a view of width x height, made (width, height at the least)
  // room x roomHeight when it is smaller or of another room; the view is its bottom-left corner.
  void Bind(int width, int height, int roomWidth, int roomHeight);
  // Scales the buffer onto framebuffer 0 of this size, filtered, in the parts given (all of it
  // without), and leaves that bound.
  void ShowOn(int width, int height, const std::vector<ScreenBox>& parts = {});
  // Gives its memory back (nothing when it has none).
  void Release();

  GLuint framebuffer() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // What its colour and depth hold in the graphics memory.
  long long bytes() const { return static_cast<long long>(roomWidth_) * roomHeight_ * 8; }

 private:
  // Two ways to sample the view: where the filter would reach past its corner of a larger
  // buffer, held half a texel in; elsewhere without that (a software renderer pays for every
  // instruction of a full screen's pixels).
  struct Program {
    GLuint id = 0;
    GLint viewSize = -1, roomSize = -1;
  };
  Program edge_, inner_;
  GLuint vao_ = 0;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;          // the view drawn last
  int roomWidth_ = 0, roomHeight_ = 0;  // what the textures were made at
  engine::MemorySource memory_{engine::MemoryKind::Graphics, "3D view buffer", [this] { return bytes(); }};
};

// The 3D view's size in pixels on a screen of this size at this render scale.
inline int ScaledSize(int pixels, float scale) {
  int n = static_cast<int>(static_cast<float>(pixels) * scale + 0.5f);
  return n < 1 ? 1 : (n > pixels ? pixels : n);
}

}  // namespace render
