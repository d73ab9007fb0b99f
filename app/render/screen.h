// Everything a front end draws for a frame, in the GL context it made current: the active
// scene's 3D view, the canvases over it and the simulated ad network's banners, overlays and
// forms. The desktop window and the browser page draw through this one class.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/ads_view.h"
#include "app/render/canvas_view.h"
#include "app/render/draw2d.h"
#include "app/render/scene_buffer.h"
#include "app/render/scene_view.h"
#include "app/render/screen_parts.h"
#include "app/render/sprite_atlas.h"
#include "app/render/text.h"
#include "platform/engine/world.h"

namespace render {

class Screen {
 public:
  // playerDecides: the player closes ads and answers forms (see AdsView). Throws
  // std::runtime_error when the font, the sprite atlas or a shader cannot be had.
  // depthOnScreen: the framebuffer drawn into has a depth buffer (else the 3D view is always
  // drawn into a buffer of its own, which has one).
  explicit Screen(bool playerDecides, bool depthOnScreen = true);
  // From parts made a piece at a time (what is not made yet is made here).
  Screen(ScreenParts parts, bool playerDecides, bool depthOnScreen);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Once a frame, before it is drawn: the count the text cache ages its lines by (and the caret
  // blinks by).
  void NextFrame();
  // Draws the world into framebuffer 0, of this size in pixels: the 3D view at `renderScale`
  // (its buffer's pixels per screen pixel, at most 1) scaled up, the canvases and ads over it at
  // full resolution. True when it drew a 3D view (a scene with a camera). topScale: the top of a
  // dynamic scale (0 for a fixed one): the view's buffer is made for it and kept while the view
  // is drawn at full size, so that a step makes nothing new.
  bool Draw(engine::World& world, int width, int height, float renderScale = 1.0f, float topScale = 0.0f);
  // The current framebuffer's colours, rows from the top, three bytes a pixel.
  std::vector<std::uint8_t> ReadPixels(int width, int height) const;

  // The sun's shadow map's size a side (SceneView::kShadowMapSize unless frame times ask for less).
  void SetShadowMapSize(int size) { parts_.scene_->SetShadowMapSize(size); }
  // Whether the depth of the shadow casters that stand still is kept between frames.
  void SetShadowCache(bool on) { parts_.scene_->SetShadowCache(on); }
  // The 3D view's own buffer (empty while the view is drawn straight onto the screen).
  const SceneBuffer& sceneBuffer() const { return *parts_.buffer_; }
  CanvasView& canvas() { return *canvas_; }
  SceneView& scene() { return *parts_.scene_; }
  AdsView& ads() { return *ads_; }
  long long frame() const { return frame_; }

 private:
  ScreenParts parts_;  // made before the views below, which draw with them
  bool depthOnScreen_;
  std::unique_ptr<CanvasView> canvas_;
  std::unique_ptr<AdsView> ads_;
  long long frame_ = 0;
};

}  // namespace render
