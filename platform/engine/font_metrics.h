// Text measured from the game's font file with FreeType: the metric every run uses, headless
// or in the window, so a label wraps and fits the same way wherever it is judged.
#pragma once

#include <memory>
#include <string>

#include "text_metrics.h"

namespace engine {

// The font the game's text is drawn and measured in (DejaVu Sans, from fonts-dejavu-core).
const std::string& GameFontFile();

// Widths are the glyphs' unhinted advances and a line is the font's line spacing, all scaled
// from font units: the same at every size and screen. No pair kerning, as the window's text
// drawing applies none.
class FreeTypeTextMetrics final : public TextMetrics {
 public:
  // Throws std::runtime_error when the file cannot be opened as a font.
  explicit FreeTypeTextMetrics(const std::string& fontFile);
  ~FreeTypeTextMetrics() override;
  FreeTypeTextMetrics(const FreeTypeTextMetrics&) = delete;
  FreeTypeTextMetrics& operator=(const FreeTypeTextMetrics&) = delete;

  float LineWidth(const std::string& text, float fontSize) const override;
  float LineHeight(float fontSize) const override;

 private:
  struct Face;
  std::unique_ptr<Face> face_;
};

// The game font's metrics, opened once per process and shared by every world; the fixed
// metric only where the font file is missing.
std::unique_ptr<TextMetrics> CreateGameTextMetrics();

}  // namespace engine
