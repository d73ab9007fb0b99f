#include "banner_placement.h"

#include <algorithm>

#include "platform/engine/device.h"

namespace ads_sdk {

ScreenRect PlaceBanner(const AdSize& size, AdPosition position, int screenWidth, int screenHeight) {
  float W = static_cast<float>(std::max(screenWidth, 1)), H = static_cast<float>(std::max(screenHeight, 1));
  float dp = H / engine::Screen::kHeightDp;
  float w = size.width() <= 0 ? W : std::min(static_cast<float>(size.width()) * dp, W);
  float h = std::min(static_cast<float>(std::max(size.height(), 1)) * dp, H);
  ScreenRect r{(W - w) * 0.5f, 0.0f, w, h};
  switch (position) {
    case AdPosition::Top:
      break;
    case AdPosition::Bottom:
      r.y = H - h;
      break;
    case AdPosition::TopLeft:
      r.x = 0;
      break;
    case AdPosition::TopRight:
      r.x = W - w;
      break;
    case AdPosition::BottomLeft:
      r.x = 0, r.y = H - h;
      break;
    case AdPosition::BottomRight:
      r.x = W - w, r.y = H - h;
      break;
    case AdPosition::Center:
      r.y = (H - h) * 0.5f;
      break;
  }
  return r;
}

}  // namespace ads_sdk
