/*
 * Makes one piece a call, picked by made_, which stays put if making it throws.
 */
#include "app/render/screen_parts.h"

#include "platform/engine/font_metrics.h"

namespace render {

bool ScreenParts::MakeNext() {
  switch (made_) {
    case 0:
      font_ = std::make_unique<Font>(engine::GameFontFile());
      text_ = std::make_unique<TextCache>(*font_);
      break;
    case 1:
      draw_ = std::make_unique<Draw2D>();
      break;
    case 2:
      sprites_ = std::make_unique<SpriteAtlas>(SpriteAtlasFile());
      break;
    case 3:
      scene_ = std::make_unique<SceneView>();
      break;
    case 4:
      buffer_ = std::make_unique<SceneBuffer>();
      break;
    default:
      return false;
  }
  // The call that makes the last piece already returns false: made_ goes from 4 to 5, and 5 < 5
  // fails.
  return ++made_ < 5;
}

}  // namespace render
