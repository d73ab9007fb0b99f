/*
 * Drains SDL's event queue on each Poll and turns it into input for the ads, the canvas and the
 * game. Handle sorts the events: window events count in every run, the rest only when a player is
 * at the controls. A pointer press is offered to the ads first and reaches the canvas only if they
 * decline it. Keys pass a text field being edited, then the ad and the main button, before they
 * reach the world's input. Controller readings are kept per device and merged into one pair of
 * axes.
 */
#include "app/desktop/input_events.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/render/ads_view.h"
#include "app/render/canvas_view.h"
#include "platform/ads_sdk/app_state.h"
#include "platform/engine/world.h"

namespace desktop {
namespace {

std::optional<engine::Key> KeyOf(SDL_Keycode code) {
  // Needs the engine's letter keys to be consecutive, as SDL's are: SDLK_d is 3 past SDLK_a and so
  // becomes A + 3.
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

PadButton PadButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    default:
      return PadButton::Other;
  }
}

// The raw range has one step more below zero than above, so each side is divided by its own limit:
// -32768 gives exactly -1 and 32767 exactly 1.
float AxisValue(Sint16 raw) {
  return raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
}

}  // namespace

// Takes the opening size as the one to return to from full screen. For a window that opens full
// screen, the front end hands in the saved size afterwards.
InputEvents::InputEvents(SDL_Window* window, render::CanvasView& canvas, render::AdsView& ads, bool scripted)
    : window_(window), canvas_(canvas), ads_(ads), scripted_(scripted) {
  SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
}

// Has to run before SDL_Quit; the front end's destructor resets this object first.
InputEvents::~InputEvents() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

bool InputEvents::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool InputEvents::Poll(engine::World& world) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Events queued behind the quit are left unhandled, as the run ends here.
    if (event.type == SDL_QUIT) return false;
    Handle(event, world);
  }
  return true;
}

// Mouse events come in window units, but the views work in drawable pixels. With a window 1280
// wide over a drawable of 2560, x = 100 becomes 200.
glm::vec2 InputEvents::PointerPixels(int x, int y) const {
  int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  SDL_GL_GetDrawableSize(window_, &drawableW, &drawableH);
  float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
  float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void InputEvents::HandleWindow(const SDL_WindowEvent& event) {
  // minimised_ lets each change notify once, though several of the events below may arrive for one
  // return of the window. A scripted run tracks the state without telling the ads.
  if (event.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
    minimised_ = true;
    if (!scripted_) ads_sdk::AppStateNotifier::Notify(ads_sdk::AppState::Background);
  } else if ((event.event == SDL_WINDOWEVENT_RESTORED || event.event == SDL_WINDOWEVENT_SHOWN ||
              event.event == SDL_WINDOWEVENT_MAXIMIZED) &&
             minimised_) {
    minimised_ = false;
    if (!scripted_) ads_sdk::AppStateNotifier::Notify(ads_sdk::AppState::Foreground);
  }
  // Only the size of a plain window is kept; a maximised or full-screen one would overwrite the
  // size to go back to.
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullscreen() &&
      !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
    windowedW_ = event.data1;
    windowedH_ = event.data2;
  }
}

void InputEvents::ToggleFullscreen() {
  if (fullscreen()) {
    SDL_SetWindowFullscreen(window_, 0);
    // Without a window manager to restore it, the window keeps the screen's size unless told.
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  } else {
    // Size and place must be read before the window is moved over the display, or the way back is
    // lost.
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    // Without a window manager nobody grows the window, yet the flag alone makes it report the
    // display's size: the layout would then be cut by the smaller window. Covering the display
    // first keeps the window's real size and the reported one the same.
    SDL_Rect display;
    // The display index is negative on failure; the first display is used then.
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) == 0) {
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    }
    // The size change queued by the calls above is handled later, when fullscreen() already holds,
    // so it does not replace the size just saved.
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

void InputEvents::HandleKey(const SDL_KeyboardEvent& event, engine::World& world) {
  if (event.type == SDL_KEYUP) {
    // Releases skip the checks below, so a key held while editing begins or an ad opens does not
    // stay pressed in the game.
    if (auto key = KeyOf(event.keysym.sym)) world.input().Release(*key);
    return;
  }
  // While a field is edited no key press reaches the game; the characters come separately as text
  // input events. This stands before the repeat check, so a held Backspace goes on deleting.
  if (canvas_.editing()) {
    if (event.keysym.sym == SDLK_BACKSPACE) canvas_.Backspace();
    if (event.keysym.sym == SDLK_RETURN || event.keysym.sym == SDLK_ESCAPE) {
      canvas_.EndEditing();
      SDL_StopTextInput();
    }
    return;
  }
  if (event.repeat) return;
  SDL_Keycode code = event.keysym.sym;
  // Over a full-screen ad Escape is the ad's (its close), not the pause beneath it.
  if (code == SDLK_ESCAPE && ads_.Escape()) return;
  // If the canvas had no button to press, Return and Space go on to the game as ordinary keys.
  if ((code == SDLK_RETURN || code == SDLK_SPACE) && !ads_.blocking() && canvas_.PressMainButton()) return;
  // WASD drive as the arrows do; the game itself decides what Escape and the others mean.
  if (auto key = KeyOf(code)) world.input().Press(*key);
}

void InputEvents::HandleController(const SDL_Event& event, engine::World& world) {
  switch (event.type) {
    // Here "which" is a device index, while in the other controller events it is an instance id.
    // The map is keyed by the instance id, so that those events find their entry.
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
        controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
      return;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(event.cdevice.which);
      if (it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
      }
      // Without its reading the device no longer counts in the merge below; with no other
      // controller both axes go back to 0.
      readings_.erase(event.cdevice.which);
      break;  // a controller pulled out mid-turn lets go of the wheel and the pedals
    }
    case SDL_CONTROLLERAXISMOTION: {
      ControllerReading& reading = readings_[event.caxis.which];
      float value = AxisValue(event.caxis.value);
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          reading.leftX = value;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          reading.leftY = value;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          reading.leftTrigger = value;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          reading.rightTrigger = value;
          break;
        default:
          // Other axes, such as the right stick's, leave the drive untouched.
          return;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto key = KeyOfButton(PadButtonOf(event.cbutton.button))) {
        if (event.type == SDL_CONTROLLERBUTTONDOWN) {
          if (*key == engine::Key::Escape && ads_.Escape()) return;  // Start over an ad: the ad's
          world.input().Press(*key);
        } else
          world.input().Release(*key);
      }
      return;
    default:
      return;
  }
  // Several controllers drive together: the strongest reading on each axis wins.
  DriveAxes drive;
  // Size decides, not sign, and each axis on its own: 0.3 from one controller and -0.8 from
  // another give -0.8, while the first may still lead on the other axis.
  for (const auto& [id, reading] : readings_) {
    DriveAxes one = DriveAxesOf(reading);
    if (std::abs(one.horizontal) > std::abs(drive.horizontal)) drive.horizontal = one.horizontal;
    if (std::abs(one.vertical) > std::abs(drive.vertical)) drive.vertical = one.vertical;
  }
  world.input().SetAnalog(drive.horizontal, drive.vertical);
}

void InputEvents::Handle(const SDL_Event& event, engine::World& world) {
  if (event.type == SDL_WINDOWEVENT) {
    HandleWindow(event.window);
    return;
  }
  // Keeps real mouse, keyboard and controller input out of a scripted run.
  if (scripted_) return;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) return;
      glm::vec2 p = PointerPixels(event.button.x, event.button.y);
      // Remembers who took the press, so that the release goes to the same view even if an ad
      // opens or closes in between.
      adsTookPointer_ = ads_.PointerDown(p);
      if (!adsTookPointer_) canvas_.PointerDown(p);
      // The press may have begun or ended the editing of a field, so text input is switched to
      // match.
      if (canvas_.editing())
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
      return;
    }
    case SDL_MOUSEMOTION: {
      glm::vec2 p = PointerPixels(event.motion.x, event.motion.y);
      // Moves the hover to a point outside the window, so nothing beneath the ad looks pointed at.
      if (adsTookPointer_ || ads_.blocking())
        canvas_.Hover({-1, -1});
      else
        canvas_.PointerMove(p);
      return;
    }
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return;
      glm::vec2 p = PointerPixels(event.button.x, event.button.y);
      if (adsTookPointer_)
        ads_.PointerUp(p);
      else
        canvas_.PointerUp(p);
      adsTookPointer_ = false;
      return;
    }
    case SDL_TEXTINPUT:
      canvas_.Type(event.text.text);
      return;
    case SDL_KEYDOWN:
      // Caught before HandleKey, so it works while editing and over an ad. Repeats are excluded,
      // or holding the key would flip the mode again and again.
      if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
        ToggleFullscreen();
        return;
      }
      HandleKey(event.key, world);
      return;
    case SDL_KEYUP:
      HandleKey(event.key, world);
      return;
    default:
      HandleController(event, world);
      return;
  }
}

}  // namespace desktop
