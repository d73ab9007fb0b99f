// The `layout` value's contrast rule: a shown text under 4.5:1 on the plain colours behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/layout_check.h"
#include "app/runner/text_contrast.h"
#include "layout_screen.h"
#include "platform/engine/engine.h"

namespace {

// A panel where the label stands, and the label, in these colours.
struct ContrastScreen : layout_testing::Screen {
  void Backing(const std::string& name, glm::vec4 color, const std::string& sprite = "") {
    auto image = Panel(name, 100, 100, 800, 400)->GetComponent<engine::Image>();
    image->color = color;
    image->sprite = sprite;
  }
  void Text(glm::vec4 color) {
    Label("Label", "Play", 200, 200, 600, 100)->GetComponent<engine::Text>()->color = color;
  }
};

}  // namespace

TEST(TextContrast, RatiosOfKnownColourPairs) {
  EXPECT_NEAR(runner::ContrastRatio({1, 1, 1}, {0, 0, 0}), 21.0f, 0.01f);
  EXPECT_NEAR(runner::ContrastRatio({0.3f, 0.5f, 0.7f}, {0.3f, 0.5f, 0.7f}), 1.0f, 0.001f);
  // #767676 is the lightest grey that passes on white: 4.54:1.
  float grey = 118.0f / 255.0f;
  EXPECT_NEAR(runner::ContrastRatio({grey, grey, grey}, {1, 1, 1}), 4.54f, 0.01f);
  EXPECT_FLOAT_EQ(runner::ContrastRatio({1, 1, 1}, {0, 0, 0}), runner::ContrastRatio({0, 0, 0}, {1, 1, 1}));
}

TEST(TextContrast, ALabelIsJudgedOnThePlainColoursBehindIt) {
  struct Case {
    const char* what;
    glm::vec4 back, over;  // a panel, and a second one laid over it (alpha 0: none)
    glm::vec4 text;
    bool fault;
  };
  const Case cases[] = {
      {"white on dark grey", {0.2f, 0.23f, 0.27f, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, false},
      {"dark on dark grey", {0.2f, 0.23f, 0.27f, 1}, {0, 0, 0, 0}, {0.12f, 0.14f, 0.17f, 1}, true},
      {"dark on blue", {0.16f, 0.42f, 0.78f, 1}, {0, 0, 0, 0}, {0.12f, 0.14f, 0.17f, 1}, true},
      {"faint white on black", {0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 0.25f}, true},
      // Three-quarters black over white makes a dark grey, on which black does not read.
      {"black on a veil over white", {1, 1, 1, 1}, {0, 0, 0, 0.75f}, {0, 0, 0, 1}, true},
      {"black on white", {1, 1, 1, 1}, {0, 0, 0, 0.05f}, {0, 0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContrastScreen s;
    s.Backing("Back", c.back);
    if (c.over.a > 0) s.Backing("Over", c.over);
    s.Text(c.text);
    std::vector<std::string> faults = s.Faults();
    if (c.fault) {
      ASSERT_EQ(faults.size(), 1u);
      EXPECT_NE(faults[0].find("layout: text \"Canvas/Label\" has a contrast of "), std::string::npos) << faults[0];
      EXPECT_NE(faults[0].find("(needs 4.5:1)"), std::string::npos) << faults[0];
    } else {
      EXPECT_TRUE(faults.empty()) << faults[0];
    }
  }
}

TEST(TextContrast, OnTranslucentPanelsOverTheViewALabelMustReadOverBlackAndWhite) {
  ContrastScreen dark;  // white on a nearly opaque dark grey: over white the grey is still dark
  dark.Backing("Pedal", {0.25f, 0.25f, 0.28f, 0.9f});
  dark.Text({1, 1, 1, 1});
  EXPECT_TRUE(dark.Faults().empty());
  ContrastScreen veil;  // white on a light veil reads over black, not over white
  veil.Backing("Veil", {0.2f, 0.2f, 0.2f, 0.4f});
  veil.Text({1, 1, 1, 1});
  EXPECT_EQ(veil.Faults().size(), 1u);
}

TEST(TextContrast, ALabelOnAPictureOrOnTheViewAloneIsNotJudged) {
  ContrastScreen picture;
  picture.Backing("Tile", {1, 1, 1, 1}, "level1");
  picture.Text({1, 1, 1, 1});
  EXPECT_TRUE(picture.Faults().empty());
  ContrastScreen view;  // nothing of the canvas behind: the 3D view shows through
  view.Text({0.1f, 0.1f, 0.1f, 1});
  EXPECT_TRUE(view.Faults().empty());
}
