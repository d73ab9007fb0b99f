#include "app/desktop/desktop_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/desktop/frame_stats.h"
#include "app/desktop/input_events.h"
#include "app/desktop/peak_memory.h"
#include "app/desktop/png.h"
#include "app/desktop/sound.h"
#include "app/desktop/system_browser.h"
#include "app/desktop/window_size.h"
#include "app/render/gl.h"
#include "app/render/render_scale.h"
#include "app/render/screen.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace desktop {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class DesktopFrontEnd final : public runner::FrontEnd {
 public:
  explicit DesktopFrontEnd(const runner::FrontEndOptions& options) : options_(options) {}
  ~DesktopFrontEnd() override;

  bool Open(std::string* error);
  void Attach(engine::World& world) override;
  bool BeginFrame(engine::World& world) override;
  void Present(engine::World& world) override;
  bool ScreenshotPng(const std::string& path, std::string* error) override;

 private:
  void Render(engine::World& world);
  void RememberWindowSize() const;

  runner::FrontEndOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<render::Screen> screen_;
  std::unique_ptr<Sound> sound_;
  std::unique_ptr<InputEvents> events_;
  engine::World* world_ = nullptr;
  int width_ = kWidth, height_ = kHeight;
  bool presented_ = false;
  std::chrono::steady_clock::time_point lastPresent_;
  std::chrono::steady_clock::time_point frameStart_;  // when this frame's game work began
  FrameStats stats_{options_.benchFrames};
  // The player's game picks the 3D view's scale from its frames; a scripted run keeps it.
  std::optional<render::DynamicScale> dynamic_;
  float fixedScale_ = options_.renderScale.value_or(1.0f);
  bool drewView_ = false;  // the last frame drew a 3D view: its interval tells what it cost
};

bool DesktopFrontEnd::Open(std::string* error) {
  // Closing the window ends the run; a scripted run keeps the screen saver out of it.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, options_.scripted ? "0" : "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (options_.scripted ? 0 : SDL_INIT_GAMECONTROLLER)) != 0) {
    *error = fmt::format("cannot open a window: {}", SDL_GetError());
    return false;
  }
  // Without a display server SDL falls back to drivers that show nothing; a window nobody can
  // see is no window, unless someone asked for such a driver by name.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
    *error = fmt::format("no display to open a window on (only SDL's {} video driver is available)", driver);
    SDL_Quit();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // The player's window opens as it was left; a scripted run always at the same size, and
  // --screen at the size it names.
  WindowSize size;
  if (!options_.scripted && !options_.dataDir.empty()) size = LoadWindowSize(options_.dataDir);
  if (options_.screenWidth > 0 && options_.screenHeight > 0)
    size = {options_.screenWidth, options_.screenHeight, false};
  window_ = SDL_CreateWindow("Sitework", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 (size.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window_) {
    *error = fmt::format("cannot open a window: {}", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    *error = fmt::format("cannot get an OpenGL 3.3 context: {}", SDL_GetError());
    return false;
  }
  // The player's game waits for the display; a scripted run draws every frame as fast as it can.
  SDL_GL_SetSwapInterval(options_.scripted ? 0 : 1);
  try {
    screen_ = std::make_unique<render::Screen>(!options_.scripted);
    // A window has the whole display's pixels to itself: the top scale is its own.
    if (!options_.scripted && !options_.renderScale) dynamic_.emplace(1.0f, 1000.0 / std::max(options_.fps, 1));
    screen_->ads().ShowCounts(options_.adCounter);
    screen_->SetShadowCache(options_.shadowCache);
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  sound_ = std::make_unique<Sound>();
  events_ = std::make_unique<InputEvents>(window_, screen_->canvas(), screen_->ads(), options_.scripted);
  if (size.fullscreen) events_->RememberWindowedSize(size.width, size.height);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  return true;
}

void DesktopFrontEnd::RememberWindowSize() const {
  if (options_.scripted || options_.dataDir.empty() || !events_) return;
  WindowSize size{events_->windowedWidth(), events_->windowedHeight(), events_->fullscreen()};
  size.width = std::clamp(size.width, WindowSize::kMin, WindowSize::kMax);
  size.height = std::clamp(size.height, WindowSize::kMin, WindowSize::kMax);
  std::string error;
  if (!SaveWindowSize(options_.dataDir, size, &error))
    std::fprintf(stderr, "sitework: the window size is not remembered: %s\n", error.c_str());
}

DesktopFrontEnd::~DesktopFrontEnd() {
  if (stats_.on()) std::fprintf(stderr, "bench: %s\n", stats_.Summary(width_, height_, PeakMemoryMB()).c_str());
  RememberWindowSize();
  events_.reset();
  sound_.reset();
  screen_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void DesktopFrontEnd::Attach(engine::World& world) {
  world_ = &world;
  world.device().screenWidth = width_;
  world.device().screenHeight = height_;
  world.device().keyboard = true;  // the pause panel shows its key hints
  // The player's browser opens addresses; a scripted run only records them.
  if (!options_.scripted) world.device().openUrl = [](const std::string& url) { OpenUrlWithSystemBrowser(url); };
}

bool DesktopFrontEnd::BeginFrame(engine::World& world) {
  stats_.FrameStarted();
  frameStart_ = std::chrono::steady_clock::now();
  if (!events_->Poll(world)) return false;
  // The game sees the window as its screen: layout and banners follow a resize at once.
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  world.device().screenWidth = std::max(width_, 1);
  world.device().screenHeight = std::max(height_, 1);
  return true;
}

void DesktopFrontEnd::Render(engine::World& world) {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  float scale = dynamic_ ? dynamic_->scale() : fixedScale_;
  bool reduced = dynamic_ && dynamic_->reducedShadows();
  screen_->SetShadowMapSize(render::SceneView::kShadowMapSize / (reduced ? 2 : 1));
  drewView_ = screen_->Draw(world, width_, height_, scale, dynamic_ ? dynamic_->top() : 0.0f);
  world.device().renderScale = scale;
}

void DesktopFrontEnd::Present(engine::World& world) {
  world_ = &world;
  screen_->NextFrame();
  sound_->Update(world);
  if (events_->minimised() && !options_.scripted) {
    SDL_Delay(20);  // nothing to show; keep the game going without burning the processor
    return;
  }
  double workMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart_).count();
  Render(world);
  if (dynamic_) dynamic_->Drew(drewView_, world.activeSceneIndex());
  SDL_GL_SwapWindow(window_);
  presented_ = true;
  if (!options_.scripted) {
    // Where the display does not hold the swap (no vertical sync), the game still runs at its
    // frame rate rather than as fast as the processor allows.
    auto now = std::chrono::steady_clock::now();
    auto frame = std::chrono::microseconds(1000000 / std::max(options_.fps, 1));
    if (now - lastPresent_ < frame) std::this_thread::sleep_for(frame - (now - lastPresent_));
    auto shown = std::chrono::steady_clock::now();
    if (dynamic_ && drewView_ && lastPresent_.time_since_epoch().count() != 0)
      dynamic_->FrameShown(std::chrono::duration<double, std::milli>(shown - lastPresent_).count(), workMs);
    lastPresent_ = shown;
  }
  stats_.FrameEnded();
}

bool DesktopFrontEnd::ScreenshotPng(const std::string& path, std::string* error) {
  if (!world_ || !presented_) {
    *error = "no frame has been drawn yet";
    return false;
  }
  // The frame is drawn again into the back buffer, which reads back reliably on every driver.
  Render(*world_);
  glFinish();
  Picture picture;
  picture.width = width_;
  picture.height = height_;
  picture.channels = 3;
  glReadBuffer(GL_BACK);
  picture.pixels = screen_->ReadPixels(width_, height_);
  return WritePng(path, picture, error);
}

}  // namespace

std::unique_ptr<runner::FrontEnd> CreateFrontEnd(const runner::FrontEndOptions& options, std::string* error) {
  auto frontEnd = std::make_unique<DesktopFrontEnd>(options);
  if (!frontEnd->Open(error)) return nullptr;
  return frontEnd;
}

}  // namespace desktop
