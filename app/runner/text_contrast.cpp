#include "app/runner/text_contrast.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "platform/engine/engine.h"

namespace runner {
namespace {

bool Contains(const engine::PixelBox& r, glm::vec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w;
}

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// The one colour drawn behind widget i's text at p, or nothing when that is not one colour.
std::optional<glm::vec3> Background(const std::vector<engine::ScreenWidget>& widgets, std::size_t i, glm::vec2 p) {
  std::vector<glm::vec4> layers;  // from the top down
  for (std::size_t j = i + 1; j-- > 0;) {
    const engine::ScreenWidget& widget = widgets[j];
    const engine::GameObject* object = widget.object.get();
    if (!object || !widget.drawn || !Contains(widget.rect, p)) continue;
    auto image = object->GetComponent<engine::Image>();
    if (!image) continue;
    if (!image->sprite.empty()) return std::nullopt;  // a picture
    layers.push_back(image->color);
    if (image->color.a >= 1.0f) {
      glm::vec3 colour(0.0f);
      for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        colour = glm::mix(colour, glm::vec3(*layer), std::clamp(layer->a, 0.0f, 1.0f));
      return colour;
    }
  }
  return std::nullopt;  // the 3D view shows through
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
    std::optional<glm::vec3> background = Background(widgets, i, middle);
    if (!background) continue;
    glm::vec3 ink = glm::mix(*background, glm::vec3(text->color), std::clamp(text->color.a, 0.0f, 1.0f));
    float ratio = ContrastRatio(ink, *background);
    if (ratio < kTextContrast)
      faults.push_back(fmt::format("layout: text \"{}\" has a contrast of {:.1f}:1 on its background (needs {}:1)",
                                   engine::reflect::PathOf(*object), ratio, kTextContrast));
  }
  return faults;
}

}  // namespace runner
