// The window draws text with SDL_ttf at the width the world's FreeType measure gives it, so a
// label that fits headless fits on the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/text.h"
#include "platform/engine/font_metrics.h"

TEST(WindowText, SdlTtfDrawsTheWidthsTheWorldMeasures) {
  desktop::Font font(engine::GameFontFile());
  engine::FreeTypeTextMetrics metrics(engine::GameFontFile());
  const char* lines[] = {"LEVEL COMPLETE", "+200", "Skip intro (ad)",      "Steering", "Buttons",    "PAUSED",  "Home",
                         "Restart",        "Next", "Your privacy choices", "AVATAR",   "1234567890", "Wäldchen"};
  for (int pixels : {18, 32, 48, 96}) {
    for (const char* line : lines) {
      float measured = metrics.LineWidth(line, static_cast<float>(pixels));
      float drawn = static_cast<float>(font.DrawnWidth(line, pixels));
      // Hinting rounds each glyph to the pixel grid: a pixel or two, never a character's width.
      EXPECT_LE(std::fabs(drawn - measured), std::max(2.5f, measured * 0.03f)) << line << " at " << pixels << " px";
    }
  }
}
