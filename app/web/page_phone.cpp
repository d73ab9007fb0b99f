#include "app/web/page_phone.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace web {
namespace {

// The padding of the page's #safe-area element is the insets, in CSS pixels: left, top,
// right, bottom into out[0..3]; zeros without the element.
EM_JS(void, page_safe_insets, (float* out), {
  var element = document.getElementById("safe-area");
  var style = element ? getComputedStyle(element) : null;
  var sides = [ "paddingLeft", "paddingTop", "paddingRight", "paddingBottom" ];
  for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = style ? parseFloat(style[sides[i]]) || 0 : 0;
});

EM_JS(void, page_keep_awake, (int awake), {
  if (Module.siteworkKeepAwake) Module.siteworkKeepAwake(awake);
});

}  // namespace

void PageKeepAwake(bool awake) { page_keep_awake(awake ? 1 : 0); }

engine::SafeInsets PageSafeInsets(float pixelsPerCss, int screenHeight) {
  float css[4] = {};
  page_safe_insets(css);
  // CSS pixels to screen pixels to dp (the screen is 390 dp high).
  float toDp = pixelsPerCss * engine::Screen::kHeightDp / static_cast<float>(std::max(screenHeight, 1));
  return {css[0] * toDp, css[1] * toDp, css[2] * toDp, css[3] * toDp};
}

}  // namespace web
