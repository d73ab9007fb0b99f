// The page's hooks for tests and tools outside it (web/page_hooks.js holds the page's half):
// window.sitework.query(EXPR) reads a value of the live game between frames;
// window.sitework.drawList() and sceneAssets() what its 3D view draws.
#pragma once

namespace runner {
class Run;
}
namespace render {
class Screen;
}

namespace page {

// The run of the live game whose values window.sitework.query reads; nullptr when there is none
// (before the game starts, after it ends).
void SetLiveRun(runner::Run* run);
// The screen the live game draws on, whose draw list window.sitework.drawList() reads; nullptr
// when there is none.
void SetLiveScreen(render::Screen* screen);

}  // namespace page
