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

namespace {

// Covered boxes smaller than this share of the screen are drawn under all the same: leaving one
// out costs a draw of its own.
constexpr double kLeastCover = 0.01;

// The pixels of a view of vw x vh scaled up filtered onto a screen of sw x sh that the screen's
// box needs: those under it, and one more on each side for the filter and the rounding.
ScreenBox ViewPixels(const ScreenBox& box, int sw, int sh, int vw, int vh) {
  auto lo = [](int p, int from, int to) { return static_cast<int>(static_cast<long long>(p) * to / from) - 1; };
  auto hi = [](int p, int from, int to) {
    return static_cast<int>((static_cast<long long>(p) * to + from - 1) / from) + 1;
  };
  return Intersection(ScreenBox{lo(box.x0, sw, vw), lo(box.y0, sh, vh), hi(box.x1, sw, vw), hi(box.y1, sh, vh)},
                      ScreenBox{0, 0, vw, vh});
}

}  // namespace

bool Screen::Draw(engine::World& world, int width, int height, float renderScale, float topScale) {
  bool view = ChooseViewPoint(world).has_value();
  // The canvases and the ads first, kept to be drawn over the view: the view leaves out what
  // their opaque parts will cover.
  parts_.draw_->Begin(width, height);
  canvas_->Draw(world, width, height, frame_);
  ads_->Draw(width, height, frame_);
  std::vector<ScreenBox> covered;
  for (glm::vec4 rect : parts_.draw_->opaque()) covered.push_back(CoveredPixels(rect, width, height));
  auto least = static_cast<long long>(kLeastCover * width * height);
  std::vector<ScreenBox> shown = UncoveredParts(width, height, covered, least);
  ScreenBox bounds = Bounds(shown);
  if (view && (renderScale < 1.0f || !depthOnScreen_)) {
    int w = ScaledSize(width, renderScale), h = ScaledSize(height, renderScale);
    float room = std::max(renderScale, topScale);
    parts_.buffer_->Bind(w, h, ScaledSize(width, room), ScaledSize(height, room));
    parts_.scene_->Draw(world, w, h, parts_.buffer_->framebuffer(), ViewPixels(bounds, width, height, w, h));
    parts_.buffer_->ShowOn(width, height, shown);
    glViewport(0, 0, width, height);
  } else {
    if (view && topScale <= 0.0f) parts_.buffer_->Release();  // drawn at full size: its memory is not needed
    parts_.scene_->Draw(world, width, height, 0, bounds);
  }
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
