// The renderer draws text with FreeType at the widths the world's measure gives, so a label
// that fits headless fits on the screen: the ink of a drawn line ends where the measure says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/render/text.h"
#include "platform/engine/font_metrics.h"

namespace {

// The columns of the line's image that have ink, relative to the start of the line.
std::pair<int, int> InkColumns(const render::RasterLine& line) {
  int first = line.width, last = -1;
  for (int y = 0; y < line.height; ++y)
    for (int x = 0; x < line.width; ++x)
      if (line.coverage[static_cast<std::size_t>(y * line.width + x)] > 96) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first - line.margin, last - line.margin};
}

TEST(RenderText, DrawnLinesAreAsWideAsTheWorldMeasuresThem) {
  render::Font font(engine::GameFontFile());
  engine::FreeTypeTextMetrics metrics(engine::GameFontFile());
  const char* lines[] = {"LEVEL COMPLETE", "+200", "Skip intro (ad)",      "Steering", "Buttons",    "PAUSED",  "Home",
                         "Restart",        "Next", "Your privacy choices", "AVATAR",   "1234567890", "Wäldchen"};
  for (int pixels : {18, 32, 48, 96}) {
    for (const char* text : lines) {
      SCOPED_TRACE(testing::Message() << text << " at " << pixels << " px");
      float measured = metrics.LineWidth(text, static_cast<float>(pixels));
      EXPECT_LE(std::fabs(static_cast<float>(font.DrawnWidth(text, pixels)) - measured), 1.0f);
      render::RasterLine line;
      ASSERT_TRUE(font.Rasterise(text, pixels, &line));
      ASSERT_EQ(line.coverage.size(), static_cast<std::size_t>(line.width * line.height));
      // The ink starts at the pen and stops within a glyph's side bearing of the measured end.
      auto [first, last] = InkColumns(line);
      EXPECT_GE(first, 0);
      EXPECT_LE(first, std::max(2, pixels / 6));
      EXPECT_LE(static_cast<float>(last), measured + 1.0f);
      EXPECT_GE(static_cast<float>(last), measured - std::max(3.0f, pixels * 0.2f));
      // The line is as tall as the font's ascent and descent (rounded out to whole pixels), within
      // the label's line spacing.
      EXPECT_GE(line.height, pixels * 9 / 10);
      EXPECT_LE(static_cast<float>(line.height), metrics.LineHeight(static_cast<float>(pixels)) + 2.0f);
    }
  }
}

TEST(RenderText, AnEmptyLineIsNoImageAndAStrayByteIsACharacter) {
  render::Font font(engine::GameFontFile());
  render::RasterLine line;
  EXPECT_FALSE(font.Rasterise("", 20, &line));
  engine::FreeTypeTextMetrics metrics(engine::GameFontFile());
  const std::string stray =
      "A\xff"
      "B";
  EXPECT_NEAR(static_cast<float>(font.DrawnWidth(stray, 20)), metrics.LineWidth(stray, 20.0f), 1.0f);
}

}  // namespace
