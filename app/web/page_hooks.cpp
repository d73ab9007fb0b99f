#include "app/web/page_hooks.h"

#include <emscripten/emscripten.h>

#include <string>

#include "app/render/draw_list.h"
#include "app/render/screen.h"
#include "app/runner/query.h"
#include "app/runner/run.h"

namespace page {
namespace {

runner::Run* live = nullptr;
render::Screen* liveScreen = nullptr;

}  // namespace

void SetLiveRun(runner::Run* run) { live = run; }
void SetLiveScreen(render::Screen* screen) { liveScreen = screen; }

}  // namespace page

// The answer of window.sitework.query: "=" and the value, or "!" and why there is none. It stays
// valid until the next query (the page copies it out at once).
extern "C" EMSCRIPTEN_KEEPALIVE const char* sitework_query(const char* expression) {
  static std::string answer;
  if (!page::live) {
    answer = "!the game is not running";
  } else {
    runner::Reading reading = runner::Query(*page::live, expression);
    answer = reading.ok() ? "=" + reading.text : "!" + reading.problem;
  }
  return answer.c_str();
}

// The last frame's draw list as JSON, for window.sitework.drawList(); the first call starts
// keeping it, so it is empty ("") until the next frame with a 3D view has been drawn.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sitework_draw_list() {
  static std::string answer;
  answer.clear();
  if (!page::liveScreen) return answer.c_str();
  render::SceneView& view = page::liveScreen->scene();
  if (const render::DrawList* list = view.drawList()) answer = render::DrawListJson(*list);
  view.KeepDrawList(true);
  return answer.c_str();
}

// The 3D view's fixed content as JSON, for window.sitework.sceneAssets().
extern "C" EMSCRIPTEN_KEEPALIVE const char* sitework_scene_assets() {
  static std::string answer;
  answer = render::SceneAssetsJson(render::SceneView::Assets());
  return answer.c_str();
}
