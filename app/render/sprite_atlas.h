// The pictures of the canvases: one RGBA atlas the build packs from the SVG files under
// assets/ (tools/atlas_pack writes it), read from its file by every front end alike, and
// looked up by the sprite name a scene's `Image` gives.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/gl.h"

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

// Reads an atlas file; throws std::runtime_error naming the file and what is wrong with it.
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
  explicit SpriteAtlas(const AtlasImage& image);
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  GLuint texture() const { return texture_; }
  // The sprite of this name; nullopt when the atlas has none.
  std::optional<Sprite> Find(const std::string& name) const;

 private:
  GLuint texture_ = 0;
  std::map<std::string, Sprite> sprites_;
};

}  // namespace render
