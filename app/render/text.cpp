/*
 * Turns lines of text into coverage images with FreeType and keeps them in texture pages for
 * reuse. Font::Face lays a line out from unscaled advances, which DrawnWidth and Rasterise share,
 * so the measured and the drawn width agree. TextCache::Get looks a line up by size and text; on a
 * miss it rasterises into scratch_, has Place find room on the last page, and uploads it there.
 * Trim may throw everything away at once, so what Get returned must not be held across it.
 */
#include "app/render/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/utf8.h"

namespace render {
namespace {

constexpr int kMargin = 2;  // columns either side of the line for glyphs that reach past their advance

// The characters of a UTF-8 line, walked as the measure walks them.
std::vector<char32_t> Characters(const std::string& text) {
  std::vector<char32_t> out;
  engine::ForEachCharacter(text, [&](char32_t c) { out.push_back(c); });
  return out;
}

}  // namespace

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  float unitsPerEm = 2048.0f;
  int pixels = 0;  // the size set on the face
  struct Glyph {
    FT_UInt index = 0;
    long advance = 0;  // font units, unhinted
  };
  std::unordered_map<char32_t, Glyph> glyphs;

  // Index and advance do not depend on the pixel size, so one table serves all sizes. A character
  // the font lacks gets index 0, the font's missing glyph, and is laid out like the others.
  Glyph At(char32_t c) {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return it->second;
    Glyph glyph;
    glyph.index = FT_Get_Char_Index(face, c);
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, glyph.index, FT_LOAD_NO_SCALE, &advance) == 0) glyph.advance = static_cast<long>(advance);
    return glyphs.emplace(c, glyph).first->second;
  }
  // The line's glyphs and the pen position before each, in pixels; returns the line's width.
  float Layout(const std::string& text, int size, std::vector<std::pair<Glyph, float>>* placed) {
    float pen = 0.0f;
    for (char32_t c : Characters(text)) {
      Glyph glyph = At(c);
      if (placed) placed->push_back({glyph, pen});
      // The pen is not rounded between glyphs, and no kerning is applied. An advance of 1024 units
      // in an em of 2048 moves it 7.5 pixels at size 15.
      pen += static_cast<float>(glyph.advance) * static_cast<float>(size) / unitsPerEm;
    }
    return pen;
  }
};

Font::Font(const std::string& file) : file_(file), face_(std::make_unique<Face>()) {
  if (FT_Init_FreeType(&face_->library) != 0) throw std::runtime_error("FreeType could not be initialised");
  if (FT_New_Face(face_->library, file.c_str(), 0, &face_->face) != 0) {
    // A constructor that throws gets no destructor call, so the library has to be freed here.
    FT_Done_FreeType(face_->library);
    face_->library = nullptr;
    throw std::runtime_error(file + ": not a font FreeType can open (install fonts-dejavu-core)");
  }
  // A face that reports 0 units keeps the default, as Layout divides by this.
  if (face_->face->units_per_EM > 0) face_->unitsPerEm = static_cast<float>(face_->face->units_per_EM);
}

Font::~Font() {
  // The face goes first: closing the library frees its faces too, and the face would then be freed
  // twice.
  if (face_->face) FT_Done_Face(face_->face);
  if (face_->library) FT_Done_FreeType(face_->library);
}

int Font::DrawnWidth(const std::string& text, int pixels) {
  pixels = std::clamp(pixels, 4, 400);
  // Taking off 0.01 keeps float rounding from adding a column: 24.004 gives 24, while 24.02 gives
  // 25. Rasterise must use the same clamp and formula for its advance.
  return static_cast<int>(std::ceil(face_->Layout(text, pixels, nullptr) - 0.01f));
}

bool Font::Rasterise(const std::string& text, int pixels, RasterLine* line) {
  if (text.empty()) return false;
  pixels = std::clamp(pixels, 4, 400);
  FT_Face face = face_->face;
  if (face_->pixels != pixels) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
    face_->pixels = pixels;
  }
  std::vector<std::pair<Face::Glyph, float>> placed;
  float width = face_->Layout(text, pixels, &placed);
  int ascent = static_cast<int>(std::ceil(static_cast<double>(face->size->metrics.ascender) / 64.0));
  int descent = static_cast<int>(std::floor(static_cast<double>(face->size->metrics.descender) / 64.0));
  line->advance = static_cast<int>(std::ceil(width - 0.01f));
  line->margin = kMargin;
  line->width = line->advance + 2 * kMargin;
  line->height = std::max(ascent - descent, 1);
  line->coverage.assign(static_cast<std::size_t>(line->width) * static_cast<std::size_t>(line->height), 0);
  for (const auto& [glyph, pen] : placed) {
    // Light hinting fits the glyph to the pixel rows only, so its advance stays the unhinted one;
    // the pen's fraction of a pixel moves the outline before it is rendered.
    if (FT_Load_Glyph(face, glyph.index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) continue;
    // The face has a single slot that the next FT_Load_Glyph overwrites, so a glyph must be added
    // to the line before the loop goes on. Skipped glyphs still leave their advance as a gap.
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    float whole = std::floor(pen);
    FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(std::lround((pen - whole) * 64.0f)), 0);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) continue;
    const FT_Bitmap& bitmap = slot->bitmap;
    int left = kMargin + static_cast<int>(whole) + slot->bitmap_left;
    int top = ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      int y = top + static_cast<int>(row);
      if (y < 0 || y >= line->height) continue;
      // Rows lie `pitch` bytes apart, which may differ from the width and may be negative, hence
      // the signed arithmetic.
      const unsigned char* in = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned col = 0; col < bitmap.width; ++col) {
        int x = left + static_cast<int>(col);
        if (x < 0 || x >= line->width) continue;
        std::uint8_t& out = line->coverage[static_cast<std::size_t>(y * line->width + x)];
        out = static_cast<std::uint8_t>(std::min(255, out + in[col]));  // touching glyphs add up
      }
    }
  }
  return true;
}

TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
  // Entries hold the names of these textures, so both go together.
  for (Page& page : pages_) glDeleteTextures(1, &page.texture);
  pages_.clear();
  entries_.clear();
}

bool TextCache::Place(int w, int h, Page** page, int* x, int* y) {
  // Refusing what exceeds a page here means the second attempt, on the page just made, has room
  // for the line.
  if (w > kPage || h > kPage) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!pages_.empty()) {
      Page& p = pages_.back();
      if (p.x + w > kPage) {  // next shelf
        p.x = 0;
        // The spare texel between shelves, and between lines on a shelf, keeps linear filtering
        // from picking up a neighbour's edge.
        p.y += p.rowHeight + 1;
        p.rowHeight = 0;
      }
      if (p.y + h <= kPage) {
        *page = &p;
        *x = p.x;
        *y = p.y;
        p.x += w + 1;
        p.rowHeight = std::max(p.rowHeight, h);
        return true;
      }
    }
    // A new page: the one before is full until the atlas starts afresh between frames.
    Page fresh;
    glGenTextures(1, &fresh.texture);
    glBindTexture(GL_TEXTURE_2D, fresh.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPage, kPage, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pages_.push_back(fresh);
  }
  return false;
}

const TextCache::Entry* TextCache::Get(const std::string& line, int pixels, long long frame) {
  if (line.empty() || pixels < 1) return nullptr;
  // The digits end at the first bar, so a line with bars or digits of its own cannot collide with
  // another size's key.
  std::string key = std::to_string(pixels) + '|' + line;
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame;
    return &it->second;
  }
  if (!font_.Rasterise(line, pixels, &scratch_)) return nullptr;
  Page* page = nullptr;
  int x = 0, y = 0;
  if (!Place(scratch_.width, scratch_.height, &page, &x, &y)) return nullptr;
  glBindTexture(GL_TEXTURE_2D, page->texture);
  // Coverage rows are not padded. With GL's default of 4, rows 27 bytes wide would be read 28
  // apart and the text would slant.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, scratch_.width, scratch_.height, GL_RED, GL_UNSIGNED_BYTE,
                  scratch_.coverage.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  Entry entry;
  entry.texture = page->texture;
  // The width for layout leaves the margins out, while imageWidth and the texture coordinates
  // include them: the image starts `margin` columns left of the pen.
  entry.width = scratch_.advance;
  entry.height = scratch_.height;
  entry.margin = scratch_.margin;
  entry.imageWidth = scratch_.width;
  entry.u0 = static_cast<float>(x) / kPage;
  entry.v0 = static_cast<float>(y) / kPage;
  entry.u1 = static_cast<float>(x + scratch_.width) / kPage;
  entry.v1 = static_cast<float>(y + scratch_.height) / kPage;
  entry.lastUsed = frame;
  return &entries_.emplace(std::move(key), entry).first->second;
}

void TextCache::Trim(long long frame) {
  bool stale = false;
  for (auto& [key, entry] : entries_) stale = stale || frame - entry.lastUsed > 120;
  // Shelves cannot give back single lines: once a page is full and old lines linger, start over.
  bool crowded = pages_.size() > 1 || (!pages_.empty() && pages_.back().y > kPage * 3 / 4);
  // Both are needed: with no stale line, clearing would just rasterise the same lines again. A
  // line last used at frame 379 is stale at frame 500, one used at 380 is not yet.
  if (crowded && stale) Clear();
}

}  // namespace render
