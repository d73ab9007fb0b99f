// One density everywhere: a screen is 390 dp high, and banners take their dp sizes through it.
#include <gtest/gtest.h>

#include "platform/ads_sdk/banner_placement.h"
#include "platform/engine/engine.h"

using namespace engine;

TEST(Density, AScreenIs390DpHighWhateverItsPixels) {
  World world;
  struct Case {
    int w, h;
    // Only the height sets the density, so the width in dp follows the aspect ratio: 1024x768
    // gives 768 / 390 = 1.969 px a dp, and 1024 / 1.969 = 520 dp.
    float density, widthDp;
  } cases[] = {{1920, 1080, 1080.0f / 390, 693.33f},
               {1280, 720, 720.0f / 390, 693.33f},
               {2340, 1080, 1080.0f / 390, 845.0f},
               {1024, 768, 768.0f / 390, 520.0f}};
  for (const auto& c : cases) {
    Screen::SetSize(c.w, c.h);
    EXPECT_EQ(Screen::width(), c.w);
    EXPECT_NEAR(Screen::density(), c.density, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(Screen::widthDp(), c.widthDp, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(Screen::DpToPixels(390), static_cast<float>(c.h), 1e-3);
    EXPECT_NEAR(Screen::PixelsToDp(Screen::DpToPixels(50)), 50.0f, 1e-4);
  }
  Screen::SetSize(0, -5);  // no screen is smaller than a pixel
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
}

TEST(Density, BannersTakeTheirDpSizeAtTheirPosition) {
  using ads_sdk::AdPosition;
  using ads_sdk::AdSize;
  struct Case {
    AdSize size;
    AdPosition position;
    int w, h;
    // The expected rectangle is in pixels with y growing downwards from the top, unlike
    // canvasRect: a bottom banner 92.31 px high on 720 px starts at 720 - 92.31 = 627.69.
    float x, y, rw, rh;
  } cases[] = {
      // 320x50 dp at 720 px high: 1.846 px a dp.
      {AdSize::Banner(), AdPosition::Top, 1280, 720, 344.62f, 0, 590.77f, 92.31f},
      {AdSize::Banner(), AdPosition::BottomRight, 1280, 720, 689.23f, 627.69f, 590.77f, 92.31f},
      {AdSize::MediumRectangle(), AdPosition::Center, 1024, 768, 216.62f, 137.85f, 590.77f, 492.31f},
      {AdSize::MediumRectangle(), AdPosition::TopLeft, 2340, 1080, 0, 0, 830.77f, 692.31f},
      // No width spans the screen; nothing is wider or higher than the screen.
      {AdSize(AdSize::FullWidth, 90, AdSize::Kind::Adaptive), AdPosition::Bottom, 1280, 720, 0, 553.85f, 1280, 166.15f},
      {AdSize::Leaderboard(), AdPosition::Bottom, 1024, 768, 0, 590.77f, 1024, 177.23f},
      {AdSize(100, 900), AdPosition::Center, 1280, 720, 547.69f, 0, 184.62f, 720},
  };
  for (const auto& c : cases) {
    // Each side is capped on its own, without keeping the proportions. The 100x900 dp banner would
    // be 1661 px high and is cut to 720, while its width stays at 184.62.
    ads_sdk::ScreenRect r = ads_sdk::PlaceBanner(c.size, c.position, c.w, c.h);
    SCOPED_TRACE(c.size.ToString() + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_NEAR(r.x, c.x, 0.01);
    EXPECT_NEAR(r.y, c.y, 0.01);
    EXPECT_NEAR(r.w, c.rw, 0.01);
    EXPECT_NEAR(r.h, c.rh, 0.01);
  }
}

TEST(Density, ACanvasCoversTheScreenScaledByItsShorterRatio) {
  World world;
  auto root = world.CreateObject("Canvas");
  root->AddComponent<RectTransform>();
  auto canvas = root->AddComponent<Canvas>();
  auto corner = world.CreateObject("Corner", root.get());
  auto rect = corner->AddComponent<RectTransform>();
  // With the pivot on the anchor and no offset, the rectangle's own upper right corner lies on the
  // canvas's.
  rect->anchorMin = rect->anchorMax = rect->pivot = {1, 1};
  rect->sizeDelta = {200, 100};
  struct Case {
    int w, h;
    glm::vec2 size;
    // The scale is the smaller of w / 1920 and h / 1080, and the canvas is the screen divided by
    // it. For 1024x768 that is min(0.533, 0.711), so the canvas grows to 1920x1440 and no side
    // falls below the reference.
    float scale;
  } cases[] = {{1920, 1080, {1920, 1080}, 1.0f},
               {1280, 720, {1920, 1080}, 2.0f / 3},
               {2340, 1080, {2340, 1080}, 1.0f},
               {1024, 768, {1920, 1440}, 1024.0f / 1920}};
  for (const auto& c : cases) {
    // The canvas and its child already exist when the screen changes, so both must follow each new
    // size without being rebuilt.
    Screen::SetSize(c.w, c.h);
    EXPECT_NEAR(canvas->scale(), c.scale, 1e-5);
    EXPECT_EQ(root->GetComponent<RectTransform>()->size(), c.size);
    // Anchored to the upper right corner wherever that corner is.
    EXPECT_EQ(rect->canvasRect(), glm::vec4(c.size.x - 200, c.size.y - 100, 200, 100));
  }
}
