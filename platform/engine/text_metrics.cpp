/*
 * Breaks text into lines and measures them with the font metric a subclass supplies. One layout
 * routine feeds the line list, the count, the height and the width, so drawing and measuring break
 * lines at the same places.
 */
#include "text_metrics.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace engine {
namespace {

// Lines of the text laid out at width: explicit line breaks always, word wrap when asked.
std::vector<std::string> Layout(const TextMetrics& metrics, const std::string& text, float fontSize, float width,
                                bool wrap) {
  std::vector<std::string> lines;
  std::stringstream paragraphs(text);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph, '\n')) {
    // A width of zero or less also turns wrapping off; the paragraph then keeps its spacing as
    // written.
    if (!wrap || width <= 0) {
      lines.push_back(paragraph);
      continue;
    }
    std::string line;
    std::stringstream words(paragraph);
    std::string word;
    // Splitting on whitespace drops leading spaces and shrinks runs of them to one space.
    while (words >> word) {
      std::string candidate = line.empty() ? word : line + " " + word;
      // An empty line takes its first word unmeasured, so a word wider than the box gets a line to
      // itself.
      if (!line.empty() && metrics.LineWidth(candidate, fontSize) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    lines.push_back(line);
  }
  // getline yields nothing after a final break, so the empty last line is added here: "a\n" gives
  // two lines.
  if (!text.empty() && text.back() == '\n') lines.emplace_back();
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace

std::vector<std::string> TextMetrics::Lines(const std::string& text, float fontSize, float width, bool wrap) const {
  return Layout(*this, text, fontSize, width, wrap);
}

int TextMetrics::LineCount(const std::string& text, float fontSize, float width, bool wrap) const {
  return static_cast<int>(Layout(*this, text, fontSize, width, wrap).size());
}

float TextMetrics::PreferredHeight(const std::string& text, float fontSize, float width, bool wrap) const {
  // Layout gives even an empty text one line, so zero height is decided first.
  if (text.empty()) return 0.0f;
  return static_cast<float>(LineCount(text, fontSize, width, wrap)) * LineHeight(fontSize);
}

float TextMetrics::PreferredWidth(const std::string& text, float fontSize) const {
  float widest = 0.0f;
  for (auto& line : Layout(*this, text, fontSize, 0.0f, false)) widest = std::max(widest, LineWidth(line, fontSize));
  return widest;
}

float FixedTextMetrics::LineWidth(const std::string& text, float fontSize) const {
  // Count characters, not bytes, so accented names measure like plain ones.
  std::size_t characters = 0;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++characters;
  return 0.5f * fontSize * static_cast<float>(characters);
}

}  // namespace engine
