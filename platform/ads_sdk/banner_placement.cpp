/*
 * Computes a banner's pixel rectangle by scaling its dp size and the insets, limiting the size to
 * the safe area and then moving it to the requested position.
 */
#include "banner_placement.h"

#include <algorithm>

#include "platform/engine/device.h"

namespace ads_sdk {

ScreenRect PlaceBanner(const AdSize& size, AdPosition position, int screenWidth, int screenHeight,
                       const engine::SafeInsets& insets) {
  float W = static_cast<float>(std::max(screenWidth, 1)), H = static_cast<float>(std::max(screenHeight, 1));
  // Pixels per dp come from the height alone: at 390 dp, a screen 780 pixels high gives 2, so a 50
  // dp banner is 100 pixels high.
  float dp = H / engine::Screen::kHeightDp;
  // The safe area: the screen less its insets.
  float left = std::max(insets.left, 0.0f) * dp, top = std::max(insets.top, 0.0f) * dp;
  float right = W - std::max(insets.right, 0.0f) * dp, bottom = H - std::max(insets.bottom, 0.0f) * dp;
  float safeW = std::max(right - left, 1.0f), safeH = std::max(bottom - top, 1.0f);
  float w = size.width() <= 0 ? safeW : std::min(static_cast<float>(size.width()) * dp, safeW);
  // A height of 0 or less counts as 1 dp.
  float h = std::min(static_cast<float>(std::max(size.height(), 1)) * dp, safeH);
  // Centred on the screen where it is not at an edge, but never into the insets.
  ScreenRect r{std::clamp((W - w) * 0.5f, left, right - w), top, w, h};
  // The rectangle starts centred in x at the top edge, so Top changes nothing and the other cases
  // replace only the coordinates that differ.
  switch (position) {
    case AdPosition::Top:
      break;
    case AdPosition::Bottom:
      r.y = bottom - h;
      break;
    case AdPosition::TopLeft:
      r.x = left;
      break;
    case AdPosition::TopRight:
      r.x = right - w;
      break;
    case AdPosition::BottomLeft:
      r.x = left, r.y = bottom - h;
      break;
    case AdPosition::BottomRight:
      r.x = right - w, r.y = bottom - h;
      break;
    case AdPosition::Center:
      r.y = std::clamp((H - h) * 0.5f, top, bottom - h);
      break;
  }
  return r;
}

}  // namespace ads_sdk
