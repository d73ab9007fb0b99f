// The window's events, turned into what the game sees: taps and typing to the canvases and the
// ads on screen, keys and a game controller to the engine's input, minimising to the app-state
// notifier. F11 toggles fullscreen. In a scripted run the scenario alone drives the game: the
// person at the window only watches it.
#pragma once

#include <SDL.h>

#include <map>

#include <glm/vec2.hpp>

#include "app/desktop/gamepad.h"

namespace engine {
class World;
}

namespace render {
class AdsView;
class CanvasView;
}  // namespace render

namespace desktop {

class InputEvents {
 public:
  InputEvents(SDL_Window* window, render::CanvasView& canvas, render::AdsView& ads, bool scripted);
  ~InputEvents();
  InputEvents(const InputEvents&) = delete;
  InputEvents& operator=(const InputEvents&) = delete;

  // Handles every waiting event; false once the window has been closed.
  bool Poll(engine::World& world);
  bool minimised() const { return minimised_; }
  bool fullscreen() const;
  // The size the window last had outside fullscreen, in window units.
  int windowedWidth() const { return windowedW_; }
  int windowedHeight() const { return windowedH_; }
  // A window opened fullscreen returns to this size when F11 leaves fullscreen.
  void RememberWindowedSize(int width, int height) {
    windowedW_ = width;
    windowedH_ = height;
  }

 private:
  void Handle(const SDL_Event& event, engine::World& world);
  void HandleWindow(const SDL_WindowEvent& event);
  void HandleKey(const SDL_KeyboardEvent& event, engine::World& world);
  void HandleController(const SDL_Event& event, engine::World& world);
  void ToggleFullscreen();
  glm::vec2 PointerPixels(int x, int y) const;

  SDL_Window* window_;
  render::CanvasView& canvas_;
  render::AdsView& ads_;
  bool scripted_;
  bool minimised_ = false;
  bool adsTookPointer_ = false;
  int windowedW_ = 0, windowedH_ = 0;
  int windowedX_ = SDL_WINDOWPOS_CENTERED, windowedY_ = SDL_WINDOWPOS_CENTERED;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::map<SDL_JoystickID, ControllerReading> readings_;
};

}  // namespace desktop
