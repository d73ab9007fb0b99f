#include "app/render/canvas_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/screen_layout.h"
#include "platform/vehicle/mobile_input.h"

namespace render {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kWheelTurn = 120.0f;  // degrees of pointer turn for a full lock
// The nearest to the hub, as a share of the wheel's radius, that a pointer's angle is followed.
constexpr float kWheelLever = 0.6f;
constexpr double kEntrance = 0.2;     // seconds a panel takes to come up
constexpr double kFade = 0.35;        // seconds a fade panel over the whole screen takes to come and go
constexpr float kRise = 40.0f;        // pixels a panel rises by as it comes up (at 1080 high)
constexpr float kPressInset = 0.04f;  // share of its size a pressed button sinks by on each side

float Ease(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

glm::vec4 Faded(glm::vec4 color, float opacity) { return {glm::vec3(color), color.a * opacity}; }

float Luma(glm::vec3 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The looks of a selectable's own graphic: pressed darker, not interactable greyed and faded,
// under the pointer a little lighter.
glm::vec4 Tinted(glm::vec4 color, const engine::Selectable* selectable, bool hovered) {
  if (!selectable) return color;
  if (!selectable->interactable) {
    glm::vec3 grey(Luma(glm::vec3(color)));
    return {glm::mix(glm::vec3(color), grey, 0.75f) * 0.75f, color.a * 0.5f};
  }
  if (selectable->pressed()) return {glm::vec3(color) * 0.7f, color.a};
  if (hovered) return {glm::vec3(color) * 0.88f + 0.12f, color.a};
  return color;
}

// A rendered line whose laid-out box starts at (x, y); its image reaches a margin further out.
void DrawLine(Draw2D& draw, const TextCache::Entry& line, float x, float y, glm::vec4 color) {
  draw.Textured(line.texture, x - static_cast<float>(line.margin), y, static_cast<float>(line.imageWidth),
                static_cast<float>(line.height), color, {line.u0, line.v0, line.u1, line.v1});
}

}  // namespace

PixelRect CanvasToWindow(glm::vec4 r, glm::vec2 reference, int width, int height) {
  float scale = std::min(static_cast<float>(width) / reference.x, static_cast<float>(height) / reference.y);
  return {r.x * scale, static_cast<float>(height) - (r.y + r.w) * scale, r.z * scale, r.w * scale};
}

float WheelTurn(glm::vec2 from, glm::vec2 to, glm::vec2 centre, float radius, bool hubGrip) {
  float lever = std::max(radius * kWheelLever, 1.0f);
  glm::vec2 a = from - centre, b = to - centre;
  if (!hubGrip && glm::length(a) >= lever && glm::length(b) >= lever)
    return glm::degrees(std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b)));
  return glm::degrees((to.x - from.x) / lever);
}

bool WheelHubGrip(glm::vec2 p, glm::vec2 centre, float radius) {
  return glm::distance(p, centre) < radius * kWheelLever;
}

void DrawString(Draw2D& draw, TextCache& cache, const std::string& text, float pixels, glm::vec2 center,
                glm::vec4 color, long long frame) {
  if (const auto* line = cache.Get(text, static_cast<int>(std::lround(pixels)), frame))
    DrawLine(draw, *line, std::round(center.x - line->width * 0.5f), std::round(center.y - line->height * 0.5f), color);
}

void DrawLabel(Draw2D& draw, TextCache& cache, const engine::TextMetrics& metrics, const engine::Text& text,
               const PixelRect& rect, float scale, long long frame, float opacity) {
  if (text.text.empty() || text.color.a * opacity <= 0.0f || scale <= 0.0f) return;
  std::vector<std::string> lines = metrics.Lines(text.text, text.fontSize, rect.w / scale, text.wrap);
  int pixels = static_cast<int>(std::lround(text.fontSize * scale));
  float lineHeight = metrics.LineHeight(text.fontSize) * scale;
  float block = lineHeight * static_cast<float>(lines.size());
  int anchor = static_cast<int>(text.alignment);
  int column = anchor % 3, row = anchor / 3;
  float top = row == 0 ? rect.y : row == 1 ? rect.y + (rect.h - block) * 0.5f : rect.y + rect.h - block;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    float y = top + lineHeight * static_cast<float>(i);
    if (text.truncate && y + lineHeight > rect.y + rect.h + 0.5f) break;
    const auto* line = cache.Get(lines[i], pixels, frame);
    if (!line) continue;
    float w = static_cast<float>(line->width), h = static_cast<float>(line->height);
    float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.w - w;
    DrawLine(draw, *line, std::round(x), std::round(y + (lineHeight - h) * 0.5f), Faded(text.color, opacity));
  }
}

PixelRect CanvasView::ToPixels(glm::vec4 r) const {
  return {r.x * scale_, static_cast<float>(height_) - (r.y + r.w) * scale_, r.z * scale_, r.w * scale_};
}

void CanvasView::Draw(engine::World& world, int width, int height, long long frame) {
  hits_.clear();
  drawn_.clear();
  metrics_ = &world.textMetrics();
  width_ = width;
  height_ = height;
  frame_ = frame;
  now_ = world.unscaledTime();
  opacity_ = 1.0f;
  rise_ = 0.0f;
  struct Root {
    int order;
    std::size_t sequence;
    engine::GameObject* object;
    const engine::Canvas* canvas;
  };
  std::vector<Root> roots;
  world.ForEachObject([&](engine::GameObject& object) {
    if (!object.activeInHierarchy()) return true;
    auto canvas = object.GetComponent<engine::Canvas>();
    if (!canvas) return true;
    for (auto up = object.parent(); up; up = up->parent())
      if (up->GetComponent<engine::Canvas>()) return true;  // drawn with the canvas it sits in
    roots.push_back({canvas->sortingOrder, roots.size(), &object, canvas.get()});
    return true;
  });
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });
  for (const Root& root : roots) {
    scale_ = root.canvas->ScaleFor(width, height);
    glm::vec2 size = root.canvas->SizeFor(width, height);
    // Laid out as the engine's LayOutScreen lays it: clear of the screen's insets.
    placement_ = engine::CanvasPlacement(world.device().insets, size,
                                         static_cast<float>(std::max(height, 1)) / engine::Screen::kHeightDp, scale_);
    engine::LayoutArea full = placement_.Screen();
    for (auto& child : root.object->children()) Visit(*child, full, world);
  }
  // What was not drawn this frame comes up afresh when it is shown again; a fade panel taken
  // down fades out, so a cut under it never shows as a jump to and from full black.
  std::erase_if(seen_, [&](const auto& entry) {
    if (entry.second.frame == frame_) return false;
    if (entry.second.fade && entry.second.object) fadingOut_.emplace_back(entry.second.color, now_);
    return true;
  });
  std::erase_if(fadingOut_, [&](const auto& fade) { return now_ - fade.second >= kFade; });
  for (const auto& [color, since] : fadingOut_) {
    float left = 1.0f - Ease(static_cast<float>((now_ - since) / kFade));
    draw_.Rect(0, 0, static_cast<float>(width), static_cast<float>(height), {glm::vec3(color), color.a * left});
  }
  firstFrame_ = false;
}

float CanvasView::Entrance(double since) const {
  return static_cast<float>(std::clamp((now_ - since) / kEntrance, 0.0, 1.0));
}

void CanvasView::Visit(engine::GameObject& object, const engine::LayoutArea& parent, const engine::World& world) {
  if (!object.activeSelf()) return;
  auto rectTransform = object.GetComponent<engine::RectTransform>();
  glm::vec4 canvas = placement_.Place(rectTransform.get(), parent);
  // A stretched graphic inside a slider is its fill: as wide as the value.
  if (auto slider = object.parent() ? object.parent()->GetComponent<engine::Slider>() : engine::Ref<engine::Slider>();
      slider && rectTransform && rectTransform->anchorMin.x == 0.0f && rectTransform->anchorMax.x == 1.0f)
    canvas.z *= slider->normalizedValue();
  PixelRect rect = ToPixels(canvas);
  drawn_.push_back({&object, rect});
  // Taps and the window's tests see the object where it is; only its drawing comes up.
  auto [at, fresh] = seen_.try_emplace(&object);
  if (fresh) at->second.since = firstFrame_ ? now_ - kFade : now_;  // the first frame shows as it stands
  at->second.frame = frame_;
  float outerOpacity = opacity_, outerRise = rise_;
  if (auto image = object.GetComponent<engine::Image>();
      image && image->enabled() && rect.w * rect.h >= 0.2f * static_cast<float>(width_) * static_cast<float>(height_)) {
    bool fullScreen = rect.x <= 1 && rect.y <= 1 && rect.w >= static_cast<float>(width_) - 1 &&
                      rect.h >= static_cast<float>(height_) - 1;
    // A bare black image over the whole screen is a fade: it comes and goes over kFade.
    glm::vec4 c = image->color;
    bool fade = fullScreen && object.children().empty() && c.a > 0.9f && std::max({c.r, c.g, c.b}) < 0.05f;
    at->second.fade = fade;
    at->second.color = c;
    at->second.object = engine::Ref<engine::GameObject>(&object);
    float t = fade ? Ease(static_cast<float>(std::clamp((now_ - at->second.since) / kFade, 0.0, 1.0)))
                   : Ease(Entrance(at->second.since));
    opacity_ *= t;
    if (!fullScreen) rise_ += (1.0f - t) * kRise * static_cast<float>(height_) / 1080.0f;
  }
  PixelRect shown = rect;
  shown.y += rise_;

  auto selectable = object.GetComponent<engine::Selectable>();
  auto slider = object.GetComponent<engine::Slider>();
  if (slider && engine::vehicle::MobileDriveInput::IsSteeringWheel(*slider)) {
    DrawWheel(*slider, rect, shown);
    opacity_ = outerOpacity, rise_ = outerRise;
    return;
  }
  bool handles = selectable || object.GetComponent<engine::EventTrigger>();
  if (auto image = object.GetComponent<engine::Image>(); image && image->enabled()) {
    DrawImage(object, *image, shown);
    if (image->raycastTarget) handles = true;
  }
  if (handles)
    hits_.push_back({engine::Ref<engine::GameObject>(&object), rect, false,
                     selectable || object.GetComponent<engine::EventTrigger>()});
  if (auto text = object.GetComponent<engine::Text>(); text && text->enabled())
    DrawLabel(draw_, cache_, *metrics_, *text, shown, scale_, frame_, opacity_);
  if (auto field = object.GetComponent<engine::InputField>(); field && field.get() == focused_.get()) {
    draw_.Frame(rect.x - 2, rect.y - 2, rect.w + 4, rect.h + 4, 3, {0.95f, 0.75f, 0.1f, 1.0f});
    // The caret after the text, where the next character goes.
    float caret = rect.x + 8 * scale_;
    if (auto label = field->textComponent.get()) {
      float width = metrics_->LineWidth(label->text, label->fontSize) * scale_;
      caret = label->alignment == engine::TextAnchor::MiddleCenter ||
                      label->alignment == engine::TextAnchor::UpperCenter ||
                      label->alignment == engine::TextAnchor::LowerCenter
                  ? rect.center().x + width * 0.5f
                  : rect.x + 8 * scale_ + width;
    }
    if ((frame_ / 30) % 2 == 0)
      draw_.Rect(caret + 2, rect.y + rect.h * 0.2f, 3, rect.h * 0.6f, {0.1f, 0.1f, 0.1f, 1.0f});
  }
  engine::LayoutArea area = placement_.AreaOf(canvas);
  for (auto& child : object.children()) Visit(*child, area, world);
  if (slider) DrawSlider(*slider, shown);
  opacity_ = outerOpacity, rise_ = outerRise;
}

void CanvasView::DrawImage(engine::GameObject& object, const engine::Image& image, PixelRect rect) {
  auto selectable = object.GetComponent<engine::Selectable>();
  glm::vec4 color = Faded(Tinted(image.color, selectable.get(), rect.Contains(hover_)), opacity_);
  if (selectable && selectable->pressed() && selectable->interactable) {
    // Held down, the button sinks into the screen a little.
    float dx = rect.w * kPressInset, dy = rect.h * kPressInset;
    rect = {rect.x + dx, rect.y + dy, rect.w - 2 * dx, rect.h - 2 * dy};
  }
  if (image.sprite == "countdown_ring") return DrawCountdownRing(object, rect, color);
  if (auto sprite = image.sprite.empty() ? std::nullopt : sprites_.Find(image.sprite)) {
    // The picture as large as fits the rectangle, centred, in its own proportions.
    float fit = std::min(rect.w / sprite->size.x, rect.h / sprite->size.y);
    float w = sprite->size.x * fit, h = sprite->size.y * fit;
    bool grey = selectable && !selectable->interactable;
    draw_.Picture(sprites_.texture(), rect.x + (rect.w - w) * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h, color,
                  sprite->uv, grey);
    return;
  }
  draw_.Rect(rect.x, rect.y, rect.w, rect.h, color);
}

void CanvasView::DrawCountdownRing(engine::GameObject& object, PixelRect rect, glm::vec4 color) {
  // The number is the first label under the ring; the ring empties over the second it shows.
  const engine::Text* number = nullptr;
  for (auto& child : object.children())
    if (auto text = child->GetComponent<engine::Text>(); text && child->activeSelf()) {
      number = text.get();
      break;
    }
  Seen& seen = seen_[&object];
  if (number && number->text != seen.text) {
    seen.text = number->text;
    seen.textSince = now_;
  }
  float left = 1.0f - static_cast<float>(std::clamp(now_ - seen.textSince, 0.0, 1.0));
  if (seen.text == "0") left = 0.0f;
  glm::vec2 center = rect.center();
  float outer = std::min(rect.w, rect.h) * 0.5f, inner = outer * 0.86f;
  draw_.Ring(center, inner, outer, {glm::vec3(color), color.a * 0.25f});
  // From twelve o'clock, what is left of the second, clockwise.
  if (left > 0.0f) draw_.Arc(center, inner, outer, -kPi / 2, 2 * kPi * left, color);
}

void CanvasView::DrawSlider(const engine::Slider& slider, PixelRect rect) {
  float t = slider.normalizedValue();
  float knob = std::max(rect.h * 0.6f, 10.0f);
  glm::vec2 at(rect.x + rect.w * t, rect.y + rect.h * 0.5f);
  glm::vec4 color = Faded(Tinted({0.97f, 0.97f, 0.97f, 1.0f}, &slider, false), opacity_);
  draw_.Disc(at, knob * 0.5f + 2, {0.1f, 0.1f, 0.1f, color.a * 0.6f});
  draw_.Disc(at, knob * 0.5f, color);
}

void CanvasView::DrawWheel(const engine::Slider& slider, PixelRect rect, PixelRect shown) {
  glm::vec2 center = shown.center();
  float radius = std::max(rect.w, rect.h) * 0.5f;
  float angle = glm::radians(slider.value() * kWheelTurn);
  glm::vec4 rim = Faded(Tinted({0.12f, 0.12f, 0.13f, 0.92f}, &slider, false), opacity_);
  glm::vec4 hub = Faded(Tinted({0.95f, 0.75f, 0.1f, 1.0f}, &slider, false), opacity_);
  draw_.Ring(center, radius * 0.78f, radius, rim);
  for (float spoke : {-kPi / 2, kPi / 6, kPi * 5 / 6}) {
    // Screen y grows downwards, so a positive angle turns the wheel clockwise: to the right.
    float a = spoke + angle;
    draw_.Line(center, center + radius * 0.8f * glm::vec2(std::cos(a), std::sin(a)), radius * 0.16f, rim);
  }
  draw_.Disc(center, radius * 0.24f, hub);
  float top = -kPi / 2 + angle;
  draw_.Disc(center + radius * 0.89f * glm::vec2(std::cos(top), std::sin(top)), radius * 0.09f, hub);
  glm::vec2 at = rect.center();
  PixelRect square{at.x - radius, at.y - radius, radius * 2, radius * 2};
  hits_.push_back({engine::Ref<engine::GameObject>(&slider.gameObject()), square, true, true});
}

// The rule the layout checks use (engine::PointerTarget): the topmost graphic takes the pointer
// and the nearest object above it that handles it acts; where none does, a control drawn above
// it whose touch area holds the pointer.
engine::GameObject* CanvasView::HandlerAt(glm::vec2 p) const {
  auto at = [&](std::size_t i) {
    const Hit& hit = hits_[i];
    if (!hit.object || !hit.rect.Contains(p)) return false;
    return !hit.circle || glm::distance(p, hit.rect.center()) <= hit.rect.w * 0.5f;
  };
  auto leads = [&](std::size_t i) -> engine::GameObject* {
    for (engine::GameObject* up = hits_[i].object.get(); up; up = up->parent().get()) {
      if (up->GetComponent<engine::Selectable>() || up->GetComponent<engine::EventTrigger>()) return up;
      if (up->GetComponent<engine::Canvas>()) break;
    }
    return nullptr;
  };
  auto handlerTouch = [&](std::size_t i, engine::PixelBox& box) {
    const Hit& hit = hits_[i];
    if (!hit.object || !hit.handler || hit.circle) return false;
    box = engine::TouchArea({hit.rect.x, hit.rect.y, hit.rect.w, hit.rect.h}, height_);
    return true;
  };
  return engine::PointerTargetIn(hits_.size(), p, at, leads, handlerTouch);
}

bool CanvasView::PressMainButton() {
  constexpr int kKeyboard = -2;  // a pointer of its own, apart from the mouse and the fingers
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    engine::GameObject* object = it->object.get();
    if (!object || !it->handler || object->tag() != "MainButton") continue;
    auto button = object->GetComponent<engine::Button>();
    glm::vec2 centre = it->rect.center();
    if (!button || !button->interactable || HandlerAt(centre) != object) continue;
    PointerDown(centre, kKeyboard);
    PointerUp(centre, kKeyboard);
    return true;
  }
  return false;
}

bool CanvasView::PointerDown(glm::vec2 p, int pointer) {
  hover_ = p;
  if (auto old = held_.find(pointer); old != held_.end()) {
    Release(old->second);  // a press without the release before it: let go first
    held_.erase(old);
  }
  engine::GameObject* target = HandlerAt(p);
  if (!target) {
    focused_.reset();
    return false;
  }
  Held& held = held_[pointer];
  held.pressed = engine::Ref<engine::GameObject>(target);
  auto field = target->GetComponent<engine::InputField>();
  focused_ = field && field->interactable ? field : engine::Ref<engine::InputField>();
  auto slider = target->GetComponent<engine::Slider>();
  engine::PointerDown(*target);
  if (slider && slider->interactable && slider->isActiveAndEnabled()) {
    held.dragging = slider;
    for (const auto& [object, rect] : drawn_)
      if (object == target) held.dragRect = rect;
    held.dragWheel = engine::vehicle::MobileDriveInput::IsSteeringWheel(*slider);
    held.dragLast = p;
    held.dragValue = slider->value();
    const PixelRect& r = held.dragRect;
    held.hubGrip = WheelHubGrip(p, r.center(), std::max(r.w, r.h) * 0.5f);
    if (!held.dragWheel) Drag(held, p);
  }
  return true;
}

void CanvasView::Drag(Held& held, glm::vec2 p) {
  engine::Slider* slider = held.dragging.get();
  if (!slider) return;
  if (held.dragWheel) {
    // Move by move, held at the lock: turning back from past it turns the wheel back at once.
    const PixelRect& r = held.dragRect;
    float turned = WheelTurn(held.dragLast, p, r.center(), std::max(r.w, r.h) * 0.5f, held.hubGrip);
    held.dragLast = p;
    held.dragValue = std::clamp(held.dragValue + turned / kWheelTurn * (slider->maxValue - slider->minValue) * 0.5f,
                                slider->minValue, slider->maxValue);
    slider->SetValue(held.dragValue);
    return;
  }
  const PixelRect& r = held.dragRect;
  float t = r.w > 0 ? std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
  slider->SetValue(slider->minValue + t * (slider->maxValue - slider->minValue));
}

void CanvasView::PointerMove(glm::vec2 p, int pointer) {
  hover_ = p;
  if (auto it = held_.find(pointer); it != held_.end()) Drag(it->second, p);
}

void CanvasView::Release(Held& held) {
  if (auto* slider = held.dragging.get(); slider && held.dragWheel) {
    // A wheel let go springs back to straight ahead.
    slider->SetValue((slider->minValue + slider->maxValue) * 0.5f);
  }
  if (engine::GameObject* pressed = held.pressed.get()) engine::PointerUp(*pressed);
}

void CanvasView::PointerUp(glm::vec2 p, int pointer) {
  hover_ = p;
  auto it = held_.find(pointer);
  if (it == held_.end()) return;
  Held held = std::move(it->second);
  held_.erase(it);
  engine::GameObject* pressed = held.pressed.get();
  Release(held);
  if (held.pressed && HandlerAt(p) == pressed) engine::PointerClick(*pressed);
}

void CanvasView::PointerCancel(int pointer) {
  auto it = held_.find(pointer);
  if (it == held_.end()) return;
  Held held = std::move(it->second);
  held_.erase(it);
  Release(held);
}

bool CanvasView::editing() const {
  const engine::InputField* field = focused_.get();
  return field && field->isActiveAndEnabled() && field->interactable;
}

void CanvasView::Type(const std::string& text) {
  if (!editing()) return;
  focused_->SetText(focused_->text() + text);
}

void CanvasView::Backspace() {
  if (!editing()) return;
  std::string text = focused_->text();
  if (text.empty()) return;
  std::size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // a whole character
  text.resize(end);
  focused_->SetText(text);
}

bool CanvasView::LastRect(const engine::GameObject& object, PixelRect* rect) const {
  for (const auto& [drawnObject, drawnRect] : drawn_)
    if (drawnObject == &object) {
      *rect = drawnRect;
      return true;
    }
  return false;
}

}  // namespace render
