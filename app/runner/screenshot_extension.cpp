// `screenshot FILE`: with --window, the frame the window last showed, as a PNG file (a path
// relative to the folder sitework runs in). Without a window there is no frame: the run fails.
#include <fmt/format.h>

#include "app/runner/args.h"
#include "app/runner/extensions.h"
#include "app/runner/run.h"

namespace runner {

void RegisterScreenshotExtensions(Extensions& x) {
  x.AddCommand("screenshot", {.parse = [](ArgReader& args) -> Action {
                 std::string file = args.Next("file name").text;
                 args.End();
                 return [file](Run& run) {
                   FrontEnd* window = run.frontEnd();
                   if (!window) return run.Fail("screenshot needs the window (--window)");
                   std::string error;
                   if (!window->ScreenshotPng(file, &error)) run.Fail(fmt::format("screenshot {}: {}", file, error));
                 };
               }});
}

}  // namespace runner
