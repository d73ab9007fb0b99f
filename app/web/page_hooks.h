// The page's hooks for tests and tools outside it (web/page_hooks.js holds the page's half):
// window.sitework.query(EXPR) reads a value of the live game between frames.
#pragma once

namespace runner {
class Run;
}

namespace page {

// The run of the live game whose values window.sitework.query reads; nullptr when there is none
// (before the game starts, after it ends).
void SetLiveRun(runner::Run* run);

}  // namespace page
