// Rectangles on a canvas: sizes from anchors and the parent, wherever the canvas sits.
#include <gtest/gtest.h>

#include "probe.h"

using namespace engine;

TEST(Rectangles, ACanvasCoversItsReferenceResolutionEvenUnderAnotherObject) {
  World world;
  auto level = world.CreateObject("Level");
  // Level has no RectTransform, so the canvas can't take a size from its parent.
  auto ui = world.CreateObject("UI", level.get());
  ui->AddComponent<RectTransform>();
  ui->AddComponent<Canvas>();
  auto panel = world.CreateObject("Panel", ui.get());
  auto rect = panel->AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {-20, -20};
  EXPECT_EQ(ui->GetComponent<RectTransform>()->size(), glm::vec2(1920, 1080));
  // Anchors from 0 to 1 span the whole parent and sizeDelta is added to that span: 1920 - 20 =
  // 1900 and 1080 - 20 = 1060. The missing 20 units are split into a margin of 10 a side.
  EXPECT_EQ(rect->size(), glm::vec2(1900, 1060));
  EXPECT_EQ(rect->canvasRect(), glm::vec4(10, 10, 1900, 1060));
}

TEST(Rectangles, AFixedSizeRectangleSitsAtItsAnchorPlusItsOffset) {
  World world;
  auto canvas = world.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto button = world.CreateObject("Button", canvas.get());
  auto rect = button->AddComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = {1, 0};  // lower right corner
  rect->anchoredPosition = {-100, 60};
  rect->sizeDelta = {200, 120};
  // The anchor is at (1920, 0) and the offset moves the rectangle's centre to (1820, 60). Half the
  // size, (100, 60), comes off that for the lower-left corner: (1720, 0).
  EXPECT_EQ(rect->canvasRect(), glm::vec4(1720, 0, 200, 120));
}
