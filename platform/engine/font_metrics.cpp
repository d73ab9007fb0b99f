/*
 * Measures text with FreeType in unscaled font units and scales the sums to the asked size. The
 * font is opened on first use and kept for the process; each caller of CreateGameTextMetrics gets
 * a small wrapper that forwards to it, or the fixed metric if opening failed. Glyph advances are
 * cached in the shared face under a mutex.
 */
#include "font_metrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "utf8.h"

namespace engine {

#ifndef SITEWORK_FONT_FILE
// Applies only when the build does not define its own path.
#define SITEWORK_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

const std::string& GameFontFile() {
  static const std::string file = SITEWORK_FONT_FILE;
  return file;
}

struct FreeTypeTextMetrics::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  float unitsPerEm = 2048.0f;
  float lineSpacing = 0.0f;  // font units
  // Advances in font units by character, filled as characters are first measured.
  std::mutex mutex;
  std::unordered_map<char32_t, std::pair<FT_UInt, long>> glyphs;

  // The caller must hold `mutex`, as this may add to the cache. A character whose advance cannot
  // be read is cached with width zero.
  std::pair<FT_UInt, long> Glyph(char32_t c) {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return it->second;
    FT_UInt index = FT_Get_Char_Index(face, c);
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0) advance = 0;
    return glyphs.emplace(c, std::pair<FT_UInt, long>(index, static_cast<long>(advance))).first->second;
  }
};

FreeTypeTextMetrics::FreeTypeTextMetrics(const std::string& fontFile) : face_(std::make_unique<Face>()) {
  if (FT_Init_FreeType(&face_->library) != 0) throw std::runtime_error("FreeType could not be initialised");
  if (FT_New_Face(face_->library, fontFile.c_str(), 0, &face_->face) != 0) {
    // A constructor that throws never reaches its destructor, so the library has to be released
    // here.
    FT_Done_FreeType(face_->library);
    throw std::runtime_error(fontFile + ": not a font FreeType can open (install fonts-dejavu-core)");
  }
  face_->unitsPerEm = face_->face->units_per_EM > 0 ? static_cast<float>(face_->face->units_per_EM) : 2048.0f;
  face_->lineSpacing = static_cast<float>(face_->face->height);
}

FreeTypeTextMetrics::~FreeTypeTextMetrics() {
  // The face goes first because it belongs to the library.
  if (face_->face) FT_Done_Face(face_->face);
  if (face_->library) FT_Done_FreeType(face_->library);
}

float FreeTypeTextMetrics::LineWidth(const std::string& text, float fontSize) const {
  std::lock_guard lock(face_->mutex);
  long units = 0;
  engine::ForEachCharacter(text, [&](char32_t c) { units += face_->Glyph(c).second; });
  // Advances are summed as whole units and scaled once: 4096 units at size 20 with 2048 units per
  // em give a width of 40.
  return static_cast<float>(units) * fontSize / face_->unitsPerEm;
}

float FreeTypeTextMetrics::LineHeight(float fontSize) const {
  return face_->lineSpacing * fontSize / face_->unitsPerEm;
}

namespace {

// Every world measures through the one face opened for the process.
class SharedMetrics final : public TextMetrics {
 public:
  explicit SharedMetrics(const TextMetrics& metrics) : metrics_(metrics) {}
  float LineWidth(const std::string& text, float fontSize) const override { return metrics_.LineWidth(text, fontSize); }
  float LineHeight(float fontSize) const override { return metrics_.LineHeight(fontSize); }

 private:
  // Not owned: it refers to the static font in GameFont(), so destroying a wrapper leaves the font
  // open.
  const TextMetrics& metrics_;
};

const TextMetrics* GameFont() {
  // Initialised once, even with several threads calling. A failure is kept as null too, so the
  // file is not tried again.
  static const std::unique_ptr<FreeTypeTextMetrics> font = []() -> std::unique_ptr<FreeTypeTextMetrics> {
    try {
      return std::make_unique<FreeTypeTextMetrics>(GameFontFile());
    } catch (const std::exception&) {
      return nullptr;
    }
  }();
  return font.get();
}

}  // namespace

std::unique_ptr<TextMetrics> CreateGameTextMetrics() {
  if (const TextMetrics* font = GameFont()) return std::make_unique<SharedMetrics>(*font);
  return std::make_unique<FixedTextMetrics>();
}

}  // namespace engine
