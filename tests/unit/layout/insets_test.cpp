// The screen's safe-area insets: edge-anchored widgets and banners keep inside them, what
// stretches across the screen still reaches its edges, and a screen without insets lays out
// exactly as before.
#include <gtest/gtest.h>

#include "platform/ads_sdk/banner_placement.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen_layout.h"

using namespace engine;

namespace {

// A 1920x1080 canvas on a 2532x1170 phone (3 px a dp): a full-screen background, a button in
// the lower left corner, a dialog in the middle, and a panel stretched across the screen holding
// a button at its top right.
struct Phone {
  World world;
  Ref<GameObject> root = world.CreateObject("Canvas");
  RectTransform* background = nullptr;
  RectTransform* corner = nullptr;
  RectTransform* inPanel = nullptr;
  RectTransform* middle = nullptr;

  RectTransform* Add(const char* name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                     glm::vec2 size) {
    auto object = world.CreateObject(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->sizeDelta = size;
    return rect.get();
  }

  Phone() {
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    Screen::SetSize(2532, 1170);
    background = Add("Background", root.get(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    corner = Add("Corner", root.get(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    middle = Add("Dialog", root.get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 600});
    RectTransform* panel = Add("Panel", root.get(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    inPanel = Add("Close", &panel->gameObject(), {1, 1}, {1, 1}, {1, 1}, {100, 100});
  }

  PixelBox At(const RectTransform* rect) {
    PixelBox box;
    EXPECT_TRUE(ScreenRectOf(*rect, 2532, 1170, &box));
    // LayOutScreen, which draws and hit-tests, places it where ScreenRectOf says.
    for (const ScreenWidget& w : LayOutScreen(world, 2532, 1170))
      if (w.object.get() == &rect->gameObject()) {
        EXPECT_EQ(w.rect, box) << rect->gameObject().name();
      }
    return box;
  }
};

}  // namespace

TEST(Insets, EdgeAnchoredWidgetsKeepInsideWhileBackgroundsReachTheEdges) {
  Phone phone;
  PixelBox background = phone.At(phone.background), corner = phone.At(phone.corner), close = phone.At(phone.inPanel);
  PixelBox middle = phone.At(phone.middle);
  EXPECT_EQ(background, PixelBox(0, 0, 2532, 1170));
  EXPECT_EQ(corner.x, 0);
  EXPECT_NEAR(corner.y + corner.w, 1170, 1e-3);

  // A notch on the left (34 dp) and a home bar at the bottom (16 dp), and 10 dp at the top right.
  phone.world.device().insets = {34, 10, 10, 16};
  EXPECT_EQ(phone.At(phone.background), background);
  EXPECT_EQ(phone.At(phone.middle), middle);  // centred on the screen, as it was
  PixelBox moved = phone.At(phone.corner);
  EXPECT_NEAR(moved.x, 34 * 3, 1e-3);
  EXPECT_NEAR(moved.y + moved.w, 1170 - 16 * 3, 1e-3);
  EXPECT_EQ(glm::vec2(moved.z, moved.w), glm::vec2(corner.z, corner.w));  // moved, not resized
  PixelBox inside = phone.At(phone.inPanel);
  EXPECT_NEAR(inside.x + inside.z, 2532 - 10 * 3, 1e-3);
  EXPECT_NEAR(inside.y, 10 * 3, 1e-3);
  EXPECT_NEAR(close.x + close.z, 2532, 1e-3);
}

TEST(Insets, BannersKeepInsideTheSafeArea) {
  using ads_sdk::AdPosition;
  using ads_sdk::AdSize;
  const SafeInsets notch{34, 0, 0, 16};
  struct Case {
    AdSize size;
    AdPosition position;
    float x, y, w, h;  // at 2532x1170, 3 px a dp
  } cases[] = {
      // 320x50 dp centred on the screen, its bottom on the home bar's edge.
      {AdSize::Banner(), AdPosition::Bottom, (2532 - 960) / 2.0f, 1122 - 150, 960, 150},
      {AdSize::Banner(), AdPosition::TopLeft, 102, 0, 960, 150},
      {AdSize::Banner(), AdPosition::BottomRight, 2532 - 960, 1122 - 150, 960, 150},
      // Full width is the safe area's width.
      {AdSize(AdSize::FullWidth, 50, AdSize::Kind::Adaptive), AdPosition::Bottom, 102, 1122 - 150, 2430, 150},
      {AdSize::MediumRectangle(), AdPosition::Center, (2532 - 900) / 2.0f, (1170 - 750) / 2.0f, 900, 750},
      // Centred, a wide one would reach into the notch: it keeps beside it.
      {AdSize(800, 50), AdPosition::Top, 102, 0, 2400, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.ToString());
    ads_sdk::ScreenRect r = ads_sdk::PlaceBanner(c.size, c.position, 2532, 1170, notch);
    EXPECT_NEAR(r.x, c.x, 0.01);
    EXPECT_NEAR(r.y, c.y, 0.01);
    EXPECT_NEAR(r.w, c.w, 0.01);
    EXPECT_NEAR(r.h, c.h, 0.01);
  }
}
