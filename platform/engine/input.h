// Keyboard input as the game sees it: a key went down this frame, or is held.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

enum class Key {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Space,
  Escape,
  Return,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  LeftShift
};

std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

// Held by the world; front ends press and release keys, the frame start makes "went down" visible.
class InputState {
 public:
  // The key goes down at the start of the next frame (and stays held until Release).
  void Press(Key key) { pendingDown_.insert(key); }
  void Release(Key key) { pendingUp_.insert(key); }
  void BeginFrame();
  bool WentDown(Key key) const { return down_.count(key) > 0; }
  bool Held(Key key) const { return held_.count(key) > 0; }
  // An analog axis from a front end's controller, -1..1, added to the keys' reading until it
  // is set again (a game controller's stick and triggers).
  void SetAnalog(float horizontal, float vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
  }
  float analogHorizontal() const { return horizontal_; }
  float analogVertical() const { return vertical_; }

 private:
  std::set<Key> pendingDown_, pendingUp_, down_, held_, releaseNext_;
  float horizontal_ = 0, vertical_ = 0;
};

class Input {
 public:
  static bool GetKeyDown(Key key);
  static bool GetKey(Key key);
  // -1..1 from the arrow keys or WASD and a controller's analog reading: "Horizontal"
  // (left/right) or "Vertical" (down/up).
  static float GetAxis(std::string_view axis);
  // Whether the player has a keyboard (the desktop window says so; a phone and headless runs do not).
  static bool keyboardPresent();
};

}  // namespace engine
