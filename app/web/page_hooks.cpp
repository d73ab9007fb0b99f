#include "app/web/page_hooks.h"

#include <emscripten/emscripten.h>

#include <string>

#include "app/runner/query.h"
#include "app/runner/run.h"

namespace page {
namespace {

runner::Run* live = nullptr;

}  // namespace

void SetLiveRun(runner::Run* run) { live = run; }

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
