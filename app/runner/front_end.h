// The seam between the runner and a window. Headless runs have no front end; the desktop front
// end implements this and the runner calls it around every frame, so it holds no game or
// scenario logic of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace runner {

struct FrontEndOptions {
  bool scripted = false;  // a scenario drives the run on the virtual clock (--window --scenario)
  int fps = 60;
  int benchFrames = 0;  // --bench-frames: time the last N frames and print their percentiles at the end
  int screenWidth = 0, screenHeight = 0;  // --screen: the window's size in pixels; 0 for its own default
  std::string dataDir;                    // where the player's window size is remembered (empty: nowhere)
  // --render-scale: the 3D view's render scale, fixed; without it a scripted run draws at 1 and
  // the player's game picks the scale from its frame times (render::DynamicScale).
  std::optional<float> renderScale;
  bool shadowCache = true;  // --shadow-cache
  bool adCounter = true;    // the simulated ads' counter in a corner (a developer's reading)
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // What opening leaves to steps of their own, so that no one step keeps a page's thread long
  // (the page makes its drawing resources a piece a step, after its GL context): called until
  // it is Done; Failed, with *why, when the front end cannot draw after all.
  enum class Opening { Done, Again, Failed };
  virtual Opening FinishOpening(std::string* /*why*/) { return Opening::Done; }
  // Once, when the world is set up and before the first scene loads (text metrics, openUrl...).
  virtual void Attach(engine::World& world) = 0;
  // Before each frame: window events and the player's input. False once the window is closed.
  virtual bool BeginFrame(engine::World& world) = 0;
  // After each frame: draws the world as it now stands.
  virtual void Present(engine::World& world) = 0;
  // Writes the frame last presented as a PNG file; false with *error set when it cannot.
  virtual bool ScreenshotPng(const std::string& path, std::string* error) = 0;
};

// The desktop front end provides, in app/desktop/desktop_front_end.h:
//   namespace desktop {
//   std::unique_ptr<runner::FrontEnd> CreateFrontEnd(const runner::FrontEndOptions&, std::string* error);
//   }
// sitework picks it up when that header exists and the desktop library is built.

}  // namespace runner
