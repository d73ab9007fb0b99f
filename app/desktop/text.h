// Text: the game's font file opened with SDL_ttf for drawing, and rendered lines kept as
// textures while they are in use. Labels are measured by the world's metrics (FreeType over
// the same file, engine/font_metrics.h), so the window lays text out as headless runs do.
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

class Font {
 public:
  // Opens the font file; throws std::runtime_error.
  explicit Font(const std::string& file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& file() const { return file_; }
  // The font at a pixel size (kept open once asked for).
  TTF_Font* AtPixels(int pixels);
  // Width of one line drawn at a pixel size, as SDL_ttf lays it out (for the tests that hold
  // the drawing to the measure).
  int DrawnWidth(const std::string& text, int pixels);

 private:
  std::string file_;
  std::map<int, TTF_Font*> sizes_;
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
