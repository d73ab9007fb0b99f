#include "app/render/sprite_atlas.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace render {
namespace {

constexpr char kMagic[8] = {'S', 'W', 'A', 'T', 'L', 'A', 'S', '1'};
constexpr std::uint32_t kLargest = 8192;  // texture side every GL we draw with takes

class Reader {
 public:
  Reader(std::ifstream& in, const std::string& path) : in_(in), path_(path) {}
  void Bytes(void* to, std::size_t n) {
    in_.read(static_cast<char*>(to), static_cast<std::streamsize>(n));
    if (static_cast<std::size_t>(in_.gcount()) != n) Fail("it ends early");
  }
  std::uint32_t U32() {
    unsigned char b[4];
    Bytes(b, 4);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }
  std::uint16_t U16() {
    unsigned char b[2];
    Bytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  [[noreturn]] void Fail(const std::string& why) const {
    throw std::runtime_error("sprite atlas " + path_ + ": " + why);
  }

 private:
  std::ifstream& in_;
  const std::string& path_;
};

}  // namespace

AtlasImage ReadAtlasFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("sprite atlas " + path + ": cannot be read (the build makes it from assets/)");
  Reader read(in, path);
  char magic[8];
  read.Bytes(magic, 8);
  if (!std::equal(magic, magic + 8, kMagic)) read.Fail("not a sprite atlas");
  AtlasImage image;
  std::uint32_t width = read.U32(), height = read.U32(), count = read.U32();
  if (width == 0 || height == 0 || width > kLargest || height > kLargest)
    read.Fail("a size of " + std::to_string(width) + "x" + std::to_string(height));
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name(read.U16(), '\0');
    read.Bytes(name.data(), name.size());
    std::uint32_t x = read.U32(), y = read.U32(), w = read.U32(), h = read.U32();
    if (name.empty() || w == 0 || h == 0 || x > width || y > height || w > width - x || h > height - y)
      read.Fail("the sprite '" + name + "' lies outside the atlas");
    if (!image.sprites
             .emplace(name,
                      SpritePlace{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)})
             .second)
      read.Fail("the sprite '" + name + "' is there twice");
  }
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  read.Bytes(image.pixels.data(), image.pixels.size());
  if (in.peek() != std::char_traits<char>::eof()) read.Fail("it goes on after its pixels");
  return image;
}

std::string SpriteAtlasFile() {
#ifdef SITEWORK_ATLAS_FROM_BINARY
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    std::filesystem::path installed = (self.parent_path() / SITEWORK_ATLAS_FROM_BINARY).lexically_normal();
    if (std::filesystem::exists(installed, error)) return installed.string();
  }
#endif
  return SITEWORK_ATLAS_FILE;
}

SpriteAtlas::SpriteAtlas(const AtlasImage& image) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Sprites are drawn smaller than packed on small screens: the mipmaps keep them smooth.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
  for (const auto& [name, p] : image.sprites) {
    float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    float pw = static_cast<float>(p.w), ph = static_cast<float>(p.h);
    sprites_[name] = {{x / w, y / h, (x + pw) / w, (y + ph) / h}, {pw, ph}};
  }
}

SpriteAtlas::~SpriteAtlas() { glDeleteTextures(1, &texture_); }

std::optional<SpriteAtlas::Sprite> SpriteAtlas::Find(const std::string& name) const {
  auto it = sprites_.find(name);
  if (it == sprites_.end()) return std::nullopt;
  return it->second;
}

}  // namespace render
