#include "app/runner/layout_check.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "app/runner/text_contrast.h"
#include "platform/ads_sdk/banner_placement.h"
#include "platform/ads_sdk/network.h"
#include "platform/engine/engine.h"

namespace runner {
namespace {

using engine::GameObject;
using engine::PixelBox;

constexpr float kSlack = 1.0f;         // pixels of rounding a rectangle may be off by
constexpr float kCoverAllowed = 0.2f;  // a control may be covered up to a fifth
constexpr int kSamples = 24;           // a control's area is sampled on a grid this fine

bool Contains(const PixelBox& r, glm::vec2 p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w; }

bool Overlap(const PixelBox& a, const PixelBox& b) {
  float w = std::min(a.x + a.z, b.x + b.z) - std::max(a.x, b.x);
  float h = std::min(a.y + a.w, b.y + b.w) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack;
}

bool Inside(const PixelBox& r, int width, int height) {
  return r.x >= -kSlack && r.y >= -kSlack && r.x + r.z <= static_cast<float>(width) + kSlack &&
         r.y + r.w <= static_cast<float>(height) + kSlack;
}

// The screen less its safe-area insets, in pixels.
PixelBox SafeArea(const engine::SafeInsets& insets, int width, int height) {
  float dp = static_cast<float>(std::max(height, 1)) / engine::Screen::kHeightDp;
  float left = insets.left * dp, top = insets.top * dp;
  return {left, top, static_cast<float>(width) - left - insets.right * dp,
          static_cast<float>(height) - top - insets.bottom * dp};
}

bool Within(const PixelBox& r, const PixelBox& area) {
  return r.x >= area.x - kSlack && r.y >= area.y - kSlack && r.x + r.z <= area.x + area.z + kSlack &&
         r.y + r.w <= area.y + area.w + kSlack;
}

bool CoversScreen(const PixelBox& r, int width, int height) {
  return r.x <= kSlack && r.y <= kSlack && r.x + r.z >= static_cast<float>(width) - kSlack &&
         r.y + r.w >= static_cast<float>(height) - kSlack;
}

bool IsUnder(const GameObject& object, const GameObject& ancestor) {
  for (const GameObject* up = &object; up; up = up->parent().get())
    if (up == &ancestor) return true;
  return false;
}

std::string Quoted(const GameObject& object) { return fmt::format("\"{}\"", engine::reflect::PathOf(object)); }

std::string Box(const PixelBox& r) { return fmt::format("{:.0f} {:.0f} {:.0f} {:.0f}", r.x, r.y, r.z, r.w); }

// What is drawn above something: a widget's graphic or its label's lines, or an overlay.
struct Cover {
  const GameObject* object = nullptr;  // nullptr for an overlay
  std::string name;
  PixelBox rect;
};

bool IsControl(const GameObject& object) {
  if (auto selectable = object.GetComponent<engine::Selectable>())
    return selectable->enabled() && selectable->interactable;
  auto trigger = object.GetComponent<engine::EventTrigger>();
  return trigger && trigger->enabled();
}

// How far from p, stepping by `step` along `direction` up to `limit`, taps still reach `object`
// (nothing over them takes them first, on screen).
float Reach(const std::vector<engine::ScreenWidget>& widgets, const std::vector<Overlay>& overlays,
            const GameObject& object, glm::vec2 p, glm::vec2 direction, float step, float limit, int width,
            int height) {
  float reached = 0.0f;
  for (float d = step; d <= limit + 0.01f; d += step) {
    glm::vec2 q = p + direction * d;
    if (q.x < 0 || q.y < 0 || q.x >= static_cast<float>(width) || q.y >= static_cast<float>(height)) break;
    bool overlaid =
        std::any_of(overlays.begin(), overlays.end(), [&](const Overlay& o) { return Contains(o.rect, q); });
    if (overlaid || engine::PointerTarget(widgets, q) != &object) break;
    reached = d;
  }
  return reached;
}

// The control's touch area as a finger finds it: across its centre, how wide and how tall the
// run of taps is that reach it, up to the touch target's size. Under that size on either side is
// a fault, whether the control is drawn too small, crowded by a neighbour, cut by the screen's
// edge or covered.
std::optional<std::string> TouchFault(const std::vector<engine::ScreenWidget>& widgets,
                                      const std::vector<Overlay>& overlays, const GameObject& object, glm::vec2 centre,
                                      int width, int height) {
  float dp = static_cast<float>(height) / engine::Screen::kHeightDp;
  float half = engine::kTouchTargetDp * dp * 0.5f;
  float step = std::max(1.0f, dp * 0.5f);
  auto reach = [&](glm::vec2 direction) {
    return Reach(widgets, overlays, object, centre, direction, step, half, width, height);
  };
  // One step of slack on each side for the sampling.
  float w = reach({-1, 0}) + reach({1, 0}) + step, h = reach({0, -1}) + reach({0, 1}) + step;
  float needed = engine::kTouchTargetDp * dp;
  if (w + step >= needed && h + step >= needed) return std::nullopt;
  return fmt::format("layout: control {} takes taps over {:.0f}x{:.0f} dp, under {:.0f} dp", Quoted(object),
                     std::min(w, needed) / dp, std::min(h, needed) / dp, engine::kTouchTargetDp);
}

}  // namespace

std::vector<std::string> LayoutFaults(const engine::World& world, int width, int height,
                                      const std::vector<Overlay>& overlays) {
  std::vector<engine::ScreenWidget> widgets = engine::LayOutScreen(world, width, height);
  // The last panel that covers the screen is the screen: what lies under it is not judged.
  std::size_t first = 0;
  for (std::size_t i = 0; i < widgets.size(); ++i)
    if (widgets[i].drawn && CoversScreen(widgets[i].rect, width, height)) first = i;

  // Everything drawn after widget i, in drawing order, overlays last.
  auto coversAfter = [&](std::size_t i) {
    std::vector<Cover> covers;
    for (std::size_t j = i + 1; j < widgets.size(); ++j) {
      const GameObject* object = widgets[j].object.get();
      if (!object) continue;
      if (widgets[j].drawn) covers.push_back({object, Quoted(*object), widgets[j].rect});
      if (widgets[j].hasText) covers.push_back({object, Quoted(*object), widgets[j].ink});
    }
    for (const Overlay& overlay : overlays) covers.push_back({nullptr, overlay.name, overlay.rect});
    return covers;
  };

  const engine::SafeInsets& insets = world.device().insets;
  const PixelBox safe = SafeArea(insets, width, height);
  std::vector<std::string> faults;
  for (std::size_t i = first; i < widgets.size(); ++i) {
    const engine::ScreenWidget& widget = widgets[i];
    const GameObject* object = widget.object.get();
    if (!object) continue;
    bool control = IsControl(*object);
    if (!widget.hasText && !control) continue;
    std::vector<Cover> covers = coversAfter(i);

    if (widget.hasText) {
      if (widget.textNeeds.x > widget.rect.z + kSlack || widget.textNeeds.y > widget.rect.w + kSlack)
        faults.push_back(
            fmt::format("layout: text {} does not fit its rectangle (needs {:.0f}x{:.0f} px, has {:.0f}x{:.0f})",
                        Quoted(*object), widget.textNeeds.x, widget.textNeeds.y, widget.rect.z, widget.rect.w));
      std::vector<std::string> over;
      for (const Cover& cover : covers)
        if (cover.object != object && Overlap(widget.ink, cover.rect) &&
            std::find(over.begin(), over.end(), cover.name) == over.end())
          over.push_back(cover.name);
      if (!over.empty())
        faults.push_back(fmt::format("layout: text {} is overlapped by {}", Quoted(*object), fmt::join(over, ", ")));
      if (!Inside(widget.ink, width, height))
        faults.push_back(fmt::format("layout: text {} lies outside the screen ({})", Quoted(*object), Box(widget.ink)));
    }

    if (control && widget.rect.z > 0 && widget.rect.w > 0) {
      const PixelBox& r = widget.rect;
      glm::vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
      std::string taker;
      for (auto it = overlays.rbegin(); it != overlays.rend() && taker.empty(); ++it)
        if (Contains(it->rect, centre)) taker = it->name;
      if (taker.empty()) {
        GameObject* target = engine::PointerTarget(widgets, centre);
        if (target != object) taker = target ? Quoted(*target) : "nothing";
      }
      if (!taker.empty())
        faults.push_back(fmt::format("layout: control {} is not reached by a tap at its centre ({} takes it)",
                                     Quoted(*object), taker));
      else if (auto fault = TouchFault(widgets, overlays, *object, centre, width, height))
        faults.push_back(*fault);
      // The control's own parts (its label, its icon) are not what covers it.
      std::vector<const Cover*> above;
      for (const Cover& cover : covers)
        if (!cover.object || !IsUnder(*cover.object, *object) || IsControl(*cover.object)) above.push_back(&cover);
      int covered = 0;
      std::vector<std::string> names;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          glm::vec2 p(r.x + (static_cast<float>(sx) + 0.5f) * r.z / kSamples,
                      r.y + (static_cast<float>(sy) + 0.5f) * r.w / kSamples);
          bool hit = false;
          for (const Cover* cover : above)
            if (Contains(cover->rect, p)) {
              hit = true;
              if (std::find(names.begin(), names.end(), cover->name) == names.end()) names.push_back(cover->name);
            }
          covered += hit ? 1 : 0;
        }
      float share = static_cast<float>(covered) / (kSamples * kSamples);
      if (share > kCoverAllowed)
        faults.push_back(fmt::format("layout: control {} is {:.0f}% covered by {}", Quoted(*object), share * 100.0f,
                                     fmt::join(names, ", ")));
      if (!Inside(r, width, height))
        faults.push_back(fmt::format("layout: control {} lies outside the screen ({})", Quoted(*object), Box(r)));
      else if (!insets.none() && !Within(r, safe))
        faults.push_back(fmt::format("layout: control {} reaches into the screen's insets ({}; the safe area is {})",
                                     Quoted(*object), Box(r), Box(safe)));
    }
  }
  std::vector<std::string> contrast = TextContrastFaults(widgets, first);
  faults.insert(faults.end(), contrast.begin(), contrast.end());
  return faults;
}

std::vector<Overlay> BannersOnScreen(int width, int height, const engine::SafeInsets& insets) {
  std::vector<Overlay> overlays;
  for (const auto& view : ads_sdk::Network::Instance().BannersOnScreen()) {
    ads_sdk::ScreenRect r = ads_sdk::PlaceBanner(view->size(), view->position(), width, height, insets);
    overlays.push_back(
        {fmt::format("ad banner {} ({})", view->unitId(), view->size().ToString()), {r.x, r.y, r.w, r.h}});
  }
  return overlays;
}

}  // namespace runner
