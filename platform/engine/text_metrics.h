// How big a text is when drawn: the headless runs use a fixed, deterministic metric; the
// desktop front end installs one measured from its font.
#pragma once

#include <string>
#include <vector>

namespace engine {

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Width of one line of text at this font size, in canvas units.
  virtual float LineWidth(const std::string& text, float fontSize) const = 0;
  virtual float LineHeight(float fontSize) const = 0;
  // Height of the text laid out in a box of this width (wrapping at word boundaries when wrap).
  float PreferredHeight(const std::string& text, float fontSize, float width, bool wrap) const;
  float PreferredWidth(const std::string& text, float fontSize) const;
  int LineCount(const std::string& text, float fontSize, float width, bool wrap) const;
  // The lines of that layout, for front ends that draw the text as it was measured.
  std::vector<std::string> Lines(const std::string& text, float fontSize, float width, bool wrap) const;
};

// Every character is 0.5 em wide and a line is 1.2 em high.
class FixedTextMetrics final : public TextMetrics {
 public:
  float LineWidth(const std::string& text, float fontSize) const override;
  float LineHeight(float fontSize) const override { return 1.2f * fontSize; }
};

}  // namespace engine
