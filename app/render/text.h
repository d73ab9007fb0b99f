// Text: lines rasterised by FreeType from the game's font file and kept in atlas textures while
// they are in use. Glyphs are placed at their unhinted advances, the widths the world's metrics
// measure (engine/font_metrics.h, the same file), so a label lays out on the screen as it does
// in a headless run, on the desktop and in the browser alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/gl.h"
#include "platform/engine/memory_use.h"

namespace render {

// One line of text as coverage, one byte a pixel, row by row from the top.
struct RasterLine {
  int width = 0, height = 0;  // the image
  int advance = 0;            // the line's laid-out width (its advances), from the image's left + margin
  int margin = 0;             // blank columns left of the pen's start, for glyphs that reach back
  std::vector<std::uint8_t> coverage;
};

class Font {
 public:
  // Opens the font file; throws std::runtime_error.
  explicit Font(const std::string& file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& file() const { return file_; }
  // The line at a pixel size (4 to 400); false for an empty line.
  bool Rasterise(const std::string& text, int pixels, RasterLine* line);
  // The laid-out width of one line at a pixel size, in whole pixels.
  int DrawnWidth(const std::string& text, int pixels);

 private:
  struct Face;
  std::string file_;
  std::unique_ptr<Face> face_;
};

// Lines of text rendered into atlas pages (one channel: coverage), kept while they are drawn:
// the labels of a frame take one texture and so one draw call.
class TextCache {
 public:
  struct Entry {
    GLuint texture = 0;
    int width = 0, height = 0;  // the laid-out width and the line's height
    int margin = 0;             // the image starts this far left of the line
    int imageWidth = 0;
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
  RasterLine scratch_;
  engine::MemorySource pagesMemory_{engine::MemoryKind::Graphics, "text pages",
                                    [this] { return static_cast<long long>(pages_.size()) * kPage * kPage; }};
  engine::MemorySource linesMemory_{engine::MemoryKind::Heap, "text lines", [this] {
                                      long long bytes = static_cast<long long>(scratch_.coverage.capacity());
                                      for (const auto& [key, entry] : entries_)
                                        bytes += static_cast<long long>(key.capacity() + sizeof entry);
                                      return bytes;
                                    }};
};

}  // namespace render
