#include "app/render/screen.h"

#include <algorithm>
#include <utility>

#include "platform/engine/font_metrics.h"

namespace render {

namespace {

// The parts with whatever is left of them made.
ScreenParts& Completed(ScreenParts& parts) {
  parts.MakeAll();
  return parts;
}

}  // namespace

Screen::Screen(bool playerDecides, bool depthOnScreen) : Screen(ScreenParts{}, playerDecides, depthOnScreen) {}

Screen::Screen(ScreenParts parts, bool playerDecides, bool depthOnScreen)
    : parts_(std::move(Completed(parts))),
      depthOnScreen_(depthOnScreen),
      canvas_(std::make_unique<CanvasView>(*parts_.draw_, *parts_.text_, *parts_.sprites_)),
      ads_(std::make_unique<AdsView>(*parts_.draw_, *parts_.text_, playerDecides)) {}

// The views go before the GL objects they draw with, and the text before its font.
Screen::~Screen() {
  ads_.reset();
  canvas_.reset();
  parts_.scene_.reset();
  parts_.sprites_.reset();
  parts_.buffer_.reset();
  parts_.draw_.reset();
  parts_.text_.reset();
  parts_.font_.reset();
}

bool Screen::Draw(engine::World& world, int width, int height, float renderScale, float topScale) {
  bool view = ChooseViewPoint(world).has_value();
  if (view && (renderScale < 1.0f || !depthOnScreen_)) {
    int w = ScaledSize(width, renderScale), h = ScaledSize(height, renderScale);
    float room = std::max(renderScale, topScale);
    parts_.buffer_->Bind(w, h, ScaledSize(width, room), ScaledSize(height, room));
    parts_.scene_->Draw(world, w, h, parts_.buffer_->framebuffer());
    parts_.buffer_->ShowOn(width, height);
    glViewport(0, 0, width, height);
  } else {
    if (view && topScale <= 0.0f) parts_.buffer_->Release();  // drawn at full size: its memory is not needed
    parts_.scene_->Draw(world, width, height);
  }
  parts_.draw_->Begin(width, height);
  canvas_->Draw(world, width, height, frame_);
  ads_->Draw(width, height, frame_);
  parts_.draw_->End();
  return view;
}

void Screen::NextFrame() {
  ++frame_;
  if (frame_ % 60 == 0) parts_.text_->Trim(frame_);
  parts_.scene_->Prepare();
}

std::vector<std::uint8_t> Screen::ReadPixels(int width, int height) const {
  std::size_t stride = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<std::uint8_t> pixels(bottomUp.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[stride * static_cast<std::size_t>(height - 1 - y)], stride,
                &pixels[stride * static_cast<std::size_t>(y)]);
  return pixels;
}

}  // namespace render
