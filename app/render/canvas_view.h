// The user-interface canvases drawn over the 3D view, and the pointer on them.
//
// A canvas fills the window: it is laid out in its reference resolution scaled by the smaller
// of the window's width and height ratios, so nothing of the reference area is cut off and
// rectangles anchored to the edges follow the window. Canvases are drawn in their sorting order,
// each object before its children. The pointer goes to the topmost panel, button, slider or
// field under it, and from there to the nearest object that handles it (a button, slider, entry
// field or pointer event entries), as a tap on the phone does.
//
// Feel, in the drawing only (what is shown and what a tap reaches change at once): a pressed
// button sinks a little and darkens; a panel that comes up fades in over a fifth of a second
// and, when it does not cover the screen, rises into place; an image with the sprite
// "countdown_ring" is a ring around the countdown number it holds, emptying over each second.
//
// An image whose sprite the atlas has shows that picture times its colour, as large as fits
// its rectangle and centred; a control that cannot be used shows it grey. An image without a
// sprite, or with one the atlas lacks, is its rectangle in its colour.
// Animations run on the world's unscaled clock, since ad countdowns stop scaled time.
#pragma once

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/draw2d.h"
#include "app/render/sprite_atlas.h"
#include "app/render/text.h"
#include "platform/engine/screen_layout.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace render {

// A rectangle in window pixels, origin at the top left.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// Where a rectangle given in canvas units (lower-left origin) lands in a window of this size.
PixelRect CanvasToWindow(glm::vec4 canvasRect, glm::vec2 referenceResolution, int width, int height);

// Draws one label in a pixel rectangle at a pixel scale, as the world's metrics laid it out,
// its colour's opacity times `opacity`.
void DrawLabel(Draw2D& draw, TextCache& cache, const engine::TextMetrics& metrics, const engine::Text& text,
               const PixelRect& rect, float scale, long long frame, float opacity = 1.0f);
// The same for a plain string, centred.
void DrawString(Draw2D& draw, TextCache& cache, const std::string& text, float pixels, glm::vec2 center,
                glm::vec4 color, long long frame);

class CanvasView {
 public:
  CanvasView(Draw2D& draw, TextCache& cache, const SpriteAtlas& sprites)
      : draw_(draw), cache_(cache), sprites_(sprites) {}

  // Lays out and draws every shown canvas of the world in a window of this size.
  void Draw(engine::World& world, int width, int height, long long frame);

  // Pointers, in window pixels: the mouse, or each finger on a touch screen by an id of its own
  // (several at once: the gas held with one while another steers). PointerDown returns whether
  // the canvas took it.
  bool PointerDown(glm::vec2 p, int pointer = 0);
  void PointerMove(glm::vec2 p, int pointer = 0);
  void PointerUp(glm::vec2 p, int pointer = 0);
  // A pointer taken away without a release (a touch the system cancelled): no click.
  void PointerCancel(int pointer);
  void Hover(glm::vec2 p) { hover_ = p; }
  // Text typed while an entry field has the focus.
  bool editing() const;
  void Type(const std::string& text);
  void Backspace();
  void EndEditing() { focused_.reset(); }

  // Space or Enter on a keyboard: taps the screen's main button (an object tagged "MainButton":
  // START ENGINE, Next, Accept) at its centre, when it shows, can be pressed and a tap there
  // reaches it. False when there is none to press.
  bool PressMainButton();

  // The rectangle an object was last drawn in (for the window's tests); false when it was not.
  bool LastRect(const engine::GameObject& object, PixelRect* rect) const;

 private:
  struct Hit {
    engine::Ref<engine::GameObject> object;
    PixelRect rect;
    bool circle = false;
    bool handler = false;  // the object itself handles taps: its touch area counts too
  };
  void Visit(engine::GameObject& object, const engine::LayoutArea& parent, const engine::World& world);
  void DrawImage(engine::GameObject& object, const engine::Image& image, PixelRect rect);
  void DrawCountdownRing(engine::GameObject& object, PixelRect rect, glm::vec4 color);
  // How far a panel that came up at `since` is into its entrance, 0 to 1.
  float Entrance(double since) const;
  void DrawSlider(const engine::Slider& slider, PixelRect rect);
  // Drawn at `shown`, taken by the pointer at `rect`.
  void DrawWheel(const engine::Slider& slider, PixelRect rect, PixelRect shown);
  // What one pointer holds between its press and its release.
  struct Held {
    engine::Ref<engine::GameObject> pressed;
    engine::Ref<engine::Slider> dragging;
    PixelRect dragRect;
    bool dragWheel = false;
    glm::vec2 dragLast{0.0f};  // a wheel's: where the pointer was at its last move
    float dragValue = 0;       // the value it has turned the wheel to
    bool hubGrip = false;      // gripped near the hub
  };
  PixelRect ToPixels(glm::vec4 canvas) const;
  engine::GameObject* HandlerAt(glm::vec2 p) const;
  static void Drag(Held& held, glm::vec2 p);
  void Release(Held& held);

  Draw2D& draw_;
  TextCache& cache_;
  const SpriteAtlas& sprites_;
  const engine::TextMetrics* metrics_ = nullptr;
  double now_ = 0;        // the world's unscaled time of the frame drawn
  float opacity_ = 1.0f;  // of the panel entrances the object drawn sits in
  float rise_ = 0.0f;     // pixels the drawing of the object stands below its place
  struct Seen {
    double since = 0;     // unscaled time it was first drawn in this showing
    long long frame = 0;  // last frame it was drawn
    std::string text;     // a countdown ring's number, and when it last changed
    double textSince = 0;
    bool fade = false;  // a fade panel (a bare black image over the whole screen), in this colour
    glm::vec4 color{0.0f};
    engine::Ref<engine::GameObject> object;  // gone with its scene: a scene change does not fade
  };
  std::unordered_map<const engine::GameObject*, Seen> seen_;
  // Fade panels taken down, still fading out: their colour and when they went.
  std::vector<std::pair<glm::vec4, double>> fadingOut_;
  bool firstFrame_ = true;
  float scale_ = 1.0f;
  engine::CanvasPlacement placement_{engine::SafeInsets{}, glm::vec2(1.0f), 1.0f, 1.0f};  // the canvas drawn
  int width_ = 0, height_ = 0;
  long long frame_ = 0;
  glm::vec2 hover_{-1.0f};
  std::vector<Hit> hits_;  // in drawing order: the last one is on top
  std::vector<std::pair<const engine::GameObject*, PixelRect>> drawn_;
  std::map<int, Held> held_;  // by pointer
  engine::Ref<engine::InputField> focused_;
};

// Degrees a steering wheel of this radius turns (clockwise positive, y down) for a pointer
// moved from `from` to `to` about its centre. Gripped towards the rim it follows the pointer's
// angle, as a real wheel does. Near the hub, where a finger's few pixels would swing that angle
// through half a turn, a move counts as made at the lever's distance above the hub: sideways
// turns it. A drag that started near the hub (hubGrip) stays sideways to its end, so that a
// thumb pushed out sideways keeps turning the wheel up to the lock.
float WheelTurn(glm::vec2 from, glm::vec2 to, glm::vec2 centre, float radius, bool hubGrip);
// Whether a press at p grips the wheel near its hub.
bool WheelHubGrip(glm::vec2 p, glm::vec2 centre, float radius);

}  // namespace render
