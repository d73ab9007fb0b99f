// What a Screen draws with (the font, the 2D drawing, the sprite atlas, the 3D view and its
// buffer), made a piece at a time for a front end that gives its thread back between pieces: the
// page makes one an animation frame, so that making them never holds the browser long.
#pragma once

#include <memory>

#include "app/render/draw2d.h"
#include "app/render/scene_buffer.h"
#include "app/render/scene_view.h"
#include "app/render/sprite_atlas.h"
#include "app/render/text.h"

namespace render {

class ScreenParts {
 public:
  // Makes the next piece in the GL context that is current; false once every piece is made.
  // Throws std::runtime_error when the font, the sprite atlas or a shader cannot be had.
  bool MakeNext();
  // Every piece left, at once.
  void MakeAll() {
    while (MakeNext()) {}
  }

 private:
  friend class Screen;
  // In the order they are made; they end in the opposite one.
  std::unique_ptr<Font> font_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<Draw2D> draw_;
  std::unique_ptr<SpriteAtlas> sprites_;
  std::unique_ptr<SceneView> scene_;
  std::unique_ptr<SceneBuffer> buffer_;
  int made_ = 0;
};

}  // namespace render
