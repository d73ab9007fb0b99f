// The pictures of the canvases: one RGBA atlas the build packs from the SVG files under
// assets/ (tools/atlas_pack writes it), read from its file by every front end alike, and
// looked up by the sprite name a scene's `Image` gives.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/gl.h"
#include "platform/engine/memory_use.h"

namespace render {

// Where a sprite sits in its atlas, in pixels from the top left.
struct SpritePlace {
  int x = 0, y = 0, w = 0, h = 0;
};

// The atlas file read back: premultiplied RGBA, rows from the top.
struct AtlasImage {
  int width = 0, height = 0;
  std::map<std::string, SpritePlace> sprites;
  std::vector<std::uint8_t> pixels;
};

// An atlas file being read: its size and sprites at once, its pixels a band of rows at a time
// (so that the page never holds the whole picture in its memory besides the texture). Throws
// std::runtime_error naming the file and what is wrong with it.
class AtlasFile {
 public:
  explicit AtlasFile(const std::string& path);
  // The size and the sprites; no pixels.
  const AtlasImage& header() const { return header_; }
  // The next `rows` rows into `to` (rows * width * 4 bytes); after the last row, checks that the
  // file ends there.
  void ReadRows(int rows, std::uint8_t* to);

 private:
  [[noreturn]] void Fail(const std::string& why) const;
  void Bytes(void* to, std::size_t n);
  std::uint32_t U32();
  std::uint16_t U16();

  std::string path_;
  std::ifstream in_;
  AtlasImage header_;
  int rowsRead_ = 0;
};

// Reads an atlas file whole.
AtlasImage ReadAtlasFile(const std::string& path);

// The atlas file of this program: beside an installed window program (share/sitework under
// its prefix), else the build's; in the page, where its data puts it.
std::string SpriteAtlasFile();

// The atlas as a texture (in the current GL context), with its mipmaps.
class SpriteAtlas {
 public:
  struct Sprite {
    glm::vec4 uv{0.0f};    // u0, v0, u1, v1
    glm::vec2 size{0.0f};  // in pixels as packed
  };
  // Reads the file's pixels into the texture a band of rows at a time.
  explicit SpriteAtlas(const std::string& path);
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  GLuint texture() const { return texture_; }
  // The sprite of this name; nullopt when the atlas has none.
  std::optional<Sprite> Find(const std::string& name) const;

 private:
  GLuint texture_ = 0;
  std::map<std::string, Sprite> sprites_;
  long long textureBytes_ = 0;
  engine::MemorySource memory_{engine::MemoryKind::Graphics, "sprite atlas", [this] { return textureBytes_; }};
};

}  // namespace render
