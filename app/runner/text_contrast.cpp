#include "app/runner/text_contrast.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/engine.h"

namespace runner {
namespace {

bool Contains(const engine::PixelBox& r, glm::vec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w;
}

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// The colours that may be drawn behind widget i's text at p: one, on an opaque image; on
// translucent images over the 3D view, those images over black and over white, the two ends of
// what the view may show; none on a picture or on the view alone.
std::vector<glm::vec3> Backgrounds(const std::vector<engine::ScreenWidget>& widgets, std::size_t i, glm::vec2 p) {
  std::vector<glm::vec4> layers;  // from the top down
  bool opaque = false;
  for (std::size_t j = i + 1; j-- > 0 && !opaque;) {
    const engine::ScreenWidget& widget = widgets[j];
    const engine::GameObject* object = widget.object.get();
    if (!object || !widget.drawn || !Contains(widget.rect, p)) continue;
    auto image = object->GetComponent<engine::Image>();
    if (!image) continue;
    if (!image->sprite.empty()) return {};  // a picture
    layers.push_back(image->color);
    opaque = image->color.a >= 1.0f;
  }
  if (layers.empty()) return {};
  auto over = [&](glm::vec3 colour) {
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
      colour = glm::mix(colour, glm::vec3(*layer), std::clamp(layer->a, 0.0f, 1.0f));
    return colour;
  };
  if (opaque) return {over(glm::vec3(0.0f))};
  return {over(glm::vec3(0.0f)), over(glm::vec3(1.0f))};
}

}  // namespace

float RelativeLuminance(glm::vec3 c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

float ContrastRatio(glm::vec3 a, glm::vec3 b) {
  float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<std::string> TextContrastFaults(const std::vector<engine::ScreenWidget>& widgets, std::size_t first) {
  std::vector<std::string> faults;
  for (std::size_t i = first; i < widgets.size(); ++i) {
    const engine::ScreenWidget& widget = widgets[i];
    const engine::GameObject* object = widget.object.get();
    if (!object || !widget.hasText) continue;
    auto text = object->GetComponent<engine::Text>();
    if (!text) continue;
    glm::vec2 middle(widget.ink.x + widget.ink.z * 0.5f, widget.ink.y + widget.ink.w * 0.5f);
    float ratio = 21.0f;
    for (glm::vec3 background : Backgrounds(widgets, i, middle)) {
      glm::vec3 ink = glm::mix(background, glm::vec3(text->color), std::clamp(text->color.a, 0.0f, 1.0f));
      ratio = std::min(ratio, ContrastRatio(ink, background));
    }
    if (ratio < kTextContrast)
      faults.push_back(fmt::format("layout: text \"{}\" has a contrast of {:.1f}:1 on its background (needs {}:1)",
                                   engine::reflect::PathOf(*object), ratio, kTextContrast));
  }
  return faults;
}

}  // namespace runner
