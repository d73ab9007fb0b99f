/*
 * Collects key presses and releases between frames and turns them into one steady reading per
 * frame for the game. Press and Release only fill queues; BeginFrame moves these into the down and
 * held sets, so queries within a frame agree. The static Input functions look up the current world
 * on each call and read its state.
 */
#include "input.h"

#include <algorithm>
#include <array>
#include <utility>

#include "world.h"

namespace engine {
namespace {

// The size must equal the number of entries: a larger one would leave blank entries that match an
// empty name.
constexpr std::array<std::pair<std::string_view, Key>, 35> kKeyNames{{
    {"A", Key::A},
    {"B", Key::B},
    {"C", Key::C},
    {"D", Key::D},
    {"E", Key::E},
    {"F", Key::F},
    {"G", Key::G},
    {"H", Key::H},
    {"I", Key::I},
    {"J", Key::J},
    {"K", Key::K},
    {"L", Key::L},
    {"M", Key::M},
    {"N", Key::N},
    {"O", Key::O},
    {"P", Key::P},
    {"Q", Key::Q},
    {"R", Key::R},
    {"S", Key::S},
    {"T", Key::T},
    {"U", Key::U},
    {"V", Key::V},
    {"W", Key::W},
    {"X", Key::X},
    {"Y", Key::Y},
    {"Z", Key::Z},
    {"Space", Key::Space},
    {"Escape", Key::Escape},
    {"Return", Key::Return},
    {"UpArrow", Key::UpArrow},
    {"DownArrow", Key::DownArrow},
    {"LeftArrow", Key::LeftArrow},
    {"RightArrow", Key::RightArrow},
    {"LeftShift", Key::LeftShift},
    {"None", Key::None},
}};

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (auto& [keyName, key] : kKeyNames)
    if (keyName == name) return key;
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  for (auto& [keyName, k] : kKeyNames)
    if (k == key) return keyName;
  return "None";
}

void InputState::BeginFrame() {
  // Most frames have no key going down or up: nothing to clear or carry over.
  if (down_.empty() && releaseNext_.empty() && pendingDown_.empty() && pendingUp_.empty()) return;
  down_.clear();
  // Last frame's taps end before new presses are taken in, so a key tapped again at once stays
  // held.
  for (Key key : releaseNext_) held_.erase(key);
  releaseNext_.clear();
  for (Key key : pendingDown_) {
    down_.insert(key);
    held_.insert(key);
  }
  // A key pressed and released between two frames still goes down in this one.
  for (Key key : pendingUp_) {
    // A tap is down and held in this frame, and the next BeginFrame clears both.
    if (pendingDown_.count(key))
      releaseNext_.insert(key);
    else
      held_.erase(key);
  }
  pendingDown_.clear();
  pendingUp_.clear();
}

bool Input::GetKeyDown(Key key) { return World::Current().input().WentDown(key); }
bool Input::GetKey(Key key) { return World::Current().input().Held(key); }
bool Input::keyboardPresent() { return World::Current().device().keyboard; }

// Opposite keys cancel, and two keys for one direction count once. With D held, an analog 0.5 sums
// to 1.5 and is clamped to 1. Other axis names read 0.
float Input::GetAxis(std::string_view axis) {
  auto& input = World::Current().input();
  auto held = [&](Key a, Key b) { return input.Held(a) || input.Held(b); };
  if (axis == "Horizontal")
    return std::clamp((held(Key::RightArrow, Key::D) ? 1.0f : 0.0f) - (held(Key::LeftArrow, Key::A) ? 1.0f : 0.0f) +
                          input.analogHorizontal(),
                      -1.0f, 1.0f);
  if (axis == "Vertical")
    return std::clamp((held(Key::UpArrow, Key::W) ? 1.0f : 0.0f) - (held(Key::DownArrow, Key::S) ? 1.0f : 0.0f) +
                          input.analogVertical(),
                      -1.0f, 1.0f);
  return 0.0f;
}

}  // namespace engine
