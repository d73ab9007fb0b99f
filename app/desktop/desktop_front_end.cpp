#include "app/desktop/desktop_front_end.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/desktop/ads_view.h"
#include "app/desktop/canvas_view.h"
#include "app/desktop/draw2d.h"
#include "app/desktop/png.h"
#include "app/desktop/scene_view.h"
#include "app/desktop/sound.h"
#include "app/desktop/text.h"
#include "app/runner/fields.h"
#include "platform/ads_sdk/app_state.h"
#include "platform/engine/device.h"
#include "platform/engine/font_metrics.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"

namespace desktop {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::optional<engine::Key> KeyOf(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z)
    return static_cast<engine::Key>(static_cast<int>(engine::Key::A) + (code - SDLK_a));
  switch (code) {
    case SDLK_SPACE:
      return engine::Key::Space;
    case SDLK_ESCAPE:
      return engine::Key::Escape;
    case SDLK_RETURN:
      return engine::Key::Return;
    case SDLK_UP:
      return engine::Key::UpArrow;
    case SDLK_DOWN:
      return engine::Key::DownArrow;
    case SDLK_LEFT:
      return engine::Key::LeftArrow;
    case SDLK_RIGHT:
      return engine::Key::RightArrow;
    case SDLK_LSHIFT:
      return engine::Key::LeftShift;
    default:
      return std::nullopt;
  }
}

// Escape pauses a level and resumes it, as the level's own pause and resume buttons do.
void TogglePause(engine::World& world) {
  auto& registry = engine::reflect::Registry::Global();
  const engine::reflect::TypeInfo* type = registry.Find("Gamemanager");
  if (!type) return;
  engine::Component* manager = runner::FirstLiveComponent(world, *type);
  if (!manager) return;
  const engine::reflect::Field* field = type->FindField("pausepanel");
  engine::GameObject* panel = nullptr;
  if (field && field->locate) panel = field->type->Referent(field->locate(manager));
  bool paused = panel && panel->activeInHierarchy();
  if (const engine::reflect::Method* method = type->FindMethod(paused ? "Resume" : "Pause", 0)) {
    try {
      method->invoke(manager, {});
    } catch (const std::exception& e) {
      engine::Log::Error(fmt::format("Gamemanager.{}: {}", paused ? "Resume" : "Pause", e.what()));
    }
  }
}

long PeakMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
  return -1;
}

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
  void HandleEvent(const SDL_Event& event, engine::World& world);
  glm::vec2 PointerPixels(int x, int y) const;
  void PrintBenchmark() const;

  runner::FrontEndOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<Font> font_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<Draw2D> draw_;
  std::unique_ptr<SceneView> scene_;
  std::unique_ptr<CanvasView> canvas_;
  std::unique_ptr<AdsView> ads_;
  std::unique_ptr<Sound> sound_;
  engine::World* world_ = nullptr;
  int width_ = kWidth, height_ = kHeight;
  long long frame_ = 0;
  bool minimised_ = false;
  bool presented_ = false;
  bool adsTookPointer_ = false;
  std::chrono::steady_clock::time_point frameStart_, lastPresent_;
  std::vector<double> frameMs_;
};

bool DesktopFrontEnd::Open(std::string* error) {
  // Closing the window ends the run; a scripted run keeps the screen saver out of it.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, options_.scripted ? "0" : "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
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
  int openW = options_.screenWidth > 0 ? options_.screenWidth : kWidth;
  int openH = options_.screenHeight > 0 ? options_.screenHeight : kHeight;
  window_ = SDL_CreateWindow("Sitework", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, openW, openH,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    font_ = std::make_unique<Font>(engine::GameFontFile());
    text_ = std::make_unique<TextCache>(*font_);
    draw_ = std::make_unique<Draw2D>();
    scene_ = std::make_unique<SceneView>();
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  canvas_ = std::make_unique<CanvasView>(*draw_, *text_);
  ads_ = std::make_unique<AdsView>(*draw_, *text_, !options_.scripted);
  sound_ = std::make_unique<Sound>();
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  return true;
}

DesktopFrontEnd::~DesktopFrontEnd() {
  if (options_.benchFrames > 0) PrintBenchmark();
  sound_.reset();
  ads_.reset();
  canvas_.reset();
  scene_.reset();
  draw_.reset();
  text_.reset();
  font_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void DesktopFrontEnd::Attach(engine::World& world) {
  world_ = &world;
  world.device().screenWidth = width_;
  world.device().screenHeight = height_;
  // The player's browser opens addresses; a scripted run only records them.
  if (!options_.scripted)
    world.device().openUrl = [](const std::string& url) { engine::OpenUrlWithSystemBrowser(url); };
}

glm::vec2 DesktopFrontEnd::PointerPixels(int x, int y) const {
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  float sx = windowW > 0 ? static_cast<float>(width_) / static_cast<float>(windowW) : 1.0f;
  float sy = windowH > 0 ? static_cast<float>(height_) / static_cast<float>(windowH) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void DesktopFrontEnd::HandleEvent(const SDL_Event& event, engine::World& world) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
        minimised_ = true;
        if (!options_.scripted) ads_sdk::AppStateNotifier::Notify(ads_sdk::AppState::Background);
      } else if ((event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                  event.window.event == SDL_WINDOWEVENT_MAXIMIZED) &&
                 minimised_) {
        minimised_ = false;
        if (!options_.scripted) ads_sdk::AppStateNotifier::Notify(ads_sdk::AppState::Foreground);
      }
      return;
    default:
      break;
  }
  // A scenario drives a scripted run: the person at the window only watches it.
  if (options_.scripted) return;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      {
        glm::vec2 p = PointerPixels(event.button.x, event.button.y);
        adsTookPointer_ = ads_->PointerDown(p);
        if (!adsTookPointer_) canvas_->PointerDown(p);
        if (canvas_->editing())
          SDL_StartTextInput();
        else
          SDL_StopTextInput();
      }
      return;
    case SDL_MOUSEMOTION: {
      glm::vec2 p = PointerPixels(event.motion.x, event.motion.y);
      if (adsTookPointer_ || ads_->blocking())
        canvas_->Hover({-1, -1});
      else
        canvas_->PointerMove(p);
      return;
    }
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      {
        glm::vec2 p = PointerPixels(event.button.x, event.button.y);
        if (adsTookPointer_)
          ads_->PointerUp(p);
        else
          canvas_->PointerUp(p);
        adsTookPointer_ = false;
      }
      return;
    case SDL_TEXTINPUT:
      canvas_->Type(event.text.text);
      return;
    case SDL_KEYDOWN: {
      if (canvas_->editing()) {
        if (event.key.keysym.sym == SDLK_BACKSPACE) canvas_->Backspace();
        if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_ESCAPE) {
          canvas_->EndEditing();
          SDL_StopTextInput();
        }
        return;
      }
      if (event.key.repeat) return;
      auto key = KeyOf(event.key.keysym.sym);
      if (!key) return;
      // WASD drive as the arrows do.
      world.input().Press(*key);
      if (*key == engine::Key::Escape) TogglePause(world);
      return;
    }
    case SDL_KEYUP: {
      auto key = KeyOf(event.key.keysym.sym);
      if (key) world.input().Release(*key);
      return;
    }
    default:
      return;
  }
}

bool DesktopFrontEnd::BeginFrame(engine::World& world) {
  frameStart_ = std::chrono::steady_clock::now();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) return false;
    HandleEvent(event, world);
  }
  // The game sees the window as its screen: layout and banners follow a resize at once.
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  world.device().screenWidth = std::max(width_, 1);
  world.device().screenHeight = std::max(height_, 1);
  return true;
}

void DesktopFrontEnd::Render(engine::World& world) {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  scene_->Draw(world, width_, height_);
  draw_->Begin(width_, height_);
  canvas_->Draw(world, width_, height_, frame_);
  ads_->Draw(width_, height_, frame_);
  draw_->End();
}

void DesktopFrontEnd::Present(engine::World& world) {
  world_ = &world;
  ++frame_;
  sound_->Update(world);
  if (minimised_ && !options_.scripted) {
    SDL_Delay(20);  // nothing to show; keep the game going without burning the processor
    return;
  }
  Render(world);
  SDL_GL_SwapWindow(window_);
  presented_ = true;
  if (!options_.scripted) {
    // Where the display does not hold the swap (no vertical sync), the game still runs at its
    // frame rate rather than as fast as the processor allows.
    auto now = std::chrono::steady_clock::now();
    auto frame = std::chrono::microseconds(1000000 / std::max(options_.fps, 1));
    if (now - lastPresent_ < frame) std::this_thread::sleep_for(frame - (now - lastPresent_));
    lastPresent_ = std::chrono::steady_clock::now();
  }
  if (frame_ % 60 == 0) text_->Trim(frame_);
  if (options_.benchFrames > 0)
    frameMs_.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart_).count());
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
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  std::size_t stride = static_cast<std::size_t>(width_) * 3;
  picture.pixels.resize(bottomUp.size());
  for (int y = 0; y < height_; ++y)
    std::copy_n(&bottomUp[stride * static_cast<std::size_t>(height_ - 1 - y)], stride,
                &picture.pixels[stride * static_cast<std::size_t>(y)]);
  return WritePng(path, picture, error);
}

void DesktopFrontEnd::PrintBenchmark() const {
  std::size_t n = std::min(frameMs_.size(), static_cast<std::size_t>(options_.benchFrames));
  if (n == 0) {
    std::fprintf(stderr, "bench: no frame was drawn\n");
    return;
  }
  std::vector<double> last(frameMs_.end() - static_cast<std::ptrdiff_t>(n), frameMs_.end());
  std::sort(last.begin(), last.end());
  auto at = [&](double q) {
    return last[std::min(n - 1, static_cast<std::size_t>(q * static_cast<double>(n - 1) + 0.5))];
  };
  std::fprintf(
      stderr, "bench: %zu frames at %dx%d: median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms; peak memory %ld MB\n",
      n, width_, height_, at(0.5), at(0.9), at(0.99), last.back(), PeakMemoryMB());
}

}  // namespace

std::unique_ptr<runner::FrontEnd> CreateFrontEnd(const runner::FrontEndOptions& options, std::string* error) {
  auto frontEnd = std::make_unique<DesktopFrontEnd>(options);
  if (!frontEnd->Open(error)) return nullptr;
  return frontEnd;
}

}  // namespace desktop
