// Text: the font found through fontconfig, opened with SDL_ttf; the text metrics the world
// measures labels with; and rendered lines kept as textures while they are in use.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/text_metrics.h"

typedef struct _TTF_Font TTF_Font;

namespace desktop {

// The file of a font family as fontconfig matches it; throws std::runtime_error when none.
std::string FindFontFile(const std::string& family);

class Font {
 public:
  // Opens the family's file; throws std::runtime_error.
  explicit Font(const std::string& family);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& file() const { return file_; }
  // The font at a pixel size (kept open once asked for).
  TTF_Font* AtPixels(int pixels);
  // Width of a line and the distance between lines at a size in canvas units, measured at
  // one reference size and scaled, so the layout does not depend on the window's size.
  float LineWidth(const std::string& text, float size);
  float LineHeight(float size);

 private:
  std::string file_;
  std::map<int, TTF_Font*> sizes_;
  std::unordered_map<std::string, int> widths_;  // at the reference size
};

// The world's text metrics, measured from the font.
class FontMetrics final : public engine::TextMetrics {
 public:
  explicit FontMetrics(Font& font) : font_(font) {}
  float LineWidth(const std::string& text, float fontSize) const override { return font_.LineWidth(text, fontSize); }
  float LineHeight(float fontSize) const override { return font_.LineHeight(fontSize); }

 private:
  Font& font_;
};

// Lines of text rendered white (tinted when drawn) into atlas pages, kept while they are drawn:
// the labels of a frame take one texture and so one draw call.
class TextCache {
 public:
  struct Entry {
    GLuint texture = 0;
    int width = 0, height = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    long long lastUsed = 0;
  };
  explicit TextCache(Font& font) : font_(font) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  // The line at a pixel size; nullptr for an empty line. Valid until the next Trim.
  const Entry* Get(const std::string& line, int pixels, long long frame);
  // Between frames: starts the atlas afresh when it has filled up with lines no longer drawn.
  void Trim(long long frame);

 private:
  static constexpr int kPage = 2048;
  struct Page {
    GLuint texture = 0;
    int x = 0, y = 0, rowHeight = 0;  // the shelf being filled
  };
  bool Place(int w, int h, Page** page, int* x, int* y);
  void Clear();

  Font& font_;
  std::vector<Page> pages_;
  std::unordered_map<std::string, Entry> entries_;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace desktop
