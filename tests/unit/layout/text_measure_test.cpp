// One text measure: FreeType over the game's font, the same headless and in the window.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/font_metrics.h"

using namespace engine;

namespace {
const FreeTypeTextMetrics& Font() {
  static FreeTypeTextMetrics font(GameFontFile());
  return font;
}
}  // namespace

TEST(TextMeasure, EveryWorldMeasuresWithTheGameFont) {
  World world;
  // The font's line spacing (2384 of 2048 units), not the old fixed 1.2 em.
  EXPECT_NEAR(world.textMetrics().LineHeight(100), 100.0f * 2384 / 2048, 0.01);
  EXPECT_FLOAT_EQ(world.textMetrics().LineWidth("LEVEL COMPLETE", 48), Font().LineWidth("LEVEL COMPLETE", 48));
}

TEST(TextMeasure, WidthsFollowTheGlyphsNotTheCharacterCount) {
  const auto& f = Font();
  EXPECT_EQ(f.LineWidth("", 40), 0.0f);
  EXPECT_LT(f.LineWidth("iiii", 40), f.LineWidth("MMMM", 40) * 0.5f);
  // Linear in the size: the layout does not depend on the screen.
  EXPECT_NEAR(f.LineWidth("Skip intro (ad)", 80), 2 * f.LineWidth("Skip intro (ad)", 40), 1e-3);
  // Glyph by glyph, as the window draws them.
  EXPECT_NEAR(f.LineWidth("AV", 100), f.LineWidth("A", 100) + f.LineWidth("V", 100), 1e-3);
  // A character of several bytes is one glyph; a stray byte is one replacement glyph, never a crash.
  EXPECT_NEAR(f.LineWidth("\xC3\xA9", 40), f.LineWidth("\xC3\xA9", 40), 0);
  EXPECT_LT(f.LineWidth("\xC3\xA9", 40), f.LineWidth("ee", 40));
  EXPECT_GT(f.LineWidth("a\xC3", 40), f.LineWidth("a", 40));
  EXPECT_GT(f.LineWidth("\xF0\x9F\x9A\x9C", 40), 0.0f);  // a character the font lacks still takes room
}

TEST(TextMeasure, WrappingUsesTheMeasuredWidths) {
  const auto& f = Font();
  float one = f.LineWidth("Skip intro (ad)", 32);
  EXPECT_EQ(f.LineCount("Skip intro (ad)", 32, one + 0.5f, true), 1);
  EXPECT_EQ(f.LineCount("Skip intro (ad)", 32, one - 0.5f, true), 2);
  EXPECT_EQ(f.LineCount("Skip intro (ad)", 32, one - 0.5f, false), 1);
  EXPECT_NEAR(f.PreferredHeight("Skip intro (ad)", 32, one - 0.5f, true), 2 * f.LineHeight(32), 1e-4);
}

TEST(TextMeasure, AFileThatIsNoFontIsRefused) {
  EXPECT_THROW(FreeTypeTextMetrics("/nonexistent/font.ttf"), std::runtime_error);
  EXPECT_THROW(FreeTypeTextMetrics(SITEWORK_SOURCE_DIR "/scenes/build.json"), std::runtime_error);
}
