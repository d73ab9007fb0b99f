/*
 * Reads the packed sprite picture from its file and makes of it a mipmapped texture and a table of
 * sprite places. AtlasFile's constructor reads the magic, the size and the sprite list, which
 * leaves the stream at the first pixel; ReadRows then moves forward from there, so rows come in
 * file order. SpriteAtlas uploads them in bands and turns pixel places into texture coordinates
 * for Find, while ReadAtlasFile gathers them in memory. Bad data ends in Fail, which throws.
 */
#include "app/render/sprite_atlas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace render {
namespace {

constexpr char kMagic[8] = {'S', 'W', 'A', 'T', 'L', 'A', 'S', '1'};
constexpr std::uint32_t kLargest = 8192;  // texture side every GL we draw with takes
constexpr int kBandBytes = 512 * 1024;    // the pixels uploaded at once

}  // namespace

AtlasFile::AtlasFile(const std::string& path) : path_(path), in_(path, std::ios::binary) {
  if (!in_) throw std::runtime_error("sprite atlas " + path + ": cannot be read (the build makes it from assets/)");
  char magic[8];
  Bytes(magic, 8);
  if (!std::equal(magic, magic + 8, kMagic)) Fail("not a sprite atlas");
  std::uint32_t width = U32(), height = U32(), count = U32();
  if (width == 0 || height == 0 || width > kLargest || height > kLargest)
    Fail("a size of " + std::to_string(width) + "x" + std::to_string(height));
  header_.width = static_cast<int>(width);
  header_.height = static_cast<int>(height);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name(U16(), '\0');
    Bytes(name.data(), name.size());
    std::uint32_t x = U32(), y = U32(), w = U32(), h = U32();
    // Testing x > width first keeps width - x from wrapping, and comparing w with that difference
    // avoids x + w, which could overflow 32 bits. In an atlas 100 wide, x = 90 with w = 20 fails
    // since 20 > 10, while w = 10 just fits.
    if (name.empty() || w == 0 || h == 0 || x > width || y > height || w > width - x || h > height - y)
      Fail("the sprite '" + name + "' lies outside the atlas");
    if (!header_.sprites
             .emplace(name,
                      SpritePlace{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)})
             .second)
      Fail("the sprite '" + name + "' is there twice");
  }
}

void AtlasFile::ReadRows(int rows, std::uint8_t* to) {
  // Asking for more rows than are left reads just those that are left; the rest of `to` stays as
  // it was.
  rows = std::clamp(rows, 0, header_.height - rowsRead_);
  Bytes(to, static_cast<std::size_t>(rows) * static_cast<std::size_t>(header_.width) * 4);
  rowsRead_ += rows;
  if (rowsRead_ == header_.height && in_.peek() != std::char_traits<char>::eof()) Fail("it goes on after its pixels");
}

void AtlasFile::Fail(const std::string& why) const { throw std::runtime_error("sprite atlas " + path_ + ": " + why); }

void AtlasFile::Bytes(void* to, std::size_t n) {
  in_.read(static_cast<char*>(to), static_cast<std::streamsize>(n));
  if (static_cast<std::size_t>(in_.gcount()) != n) Fail("it ends early");
}

std::uint32_t AtlasFile::U32() {
  unsigned char b[4];
  Bytes(b, 4);
  // Little-endian on every machine: bytes 00 20 00 00 give 8192. The top byte is cast first
  // because 128 or more shifted by 24 does not fit a signed int.
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::uint16_t AtlasFile::U16() {
  unsigned char b[2];
  Bytes(b, 2);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

AtlasImage ReadAtlasFile(const std::string& path) {
  AtlasFile file(path);
  AtlasImage image = file.header();
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  file.ReadRows(image.height, image.pixels.data());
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

SpriteAtlas::SpriteAtlas(const std::string& path) {
  AtlasFile file(path);
  const AtlasImage& image = file.header();
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // A band at a time: the browser copies each upload through a buffer shared with its GPU
  // process, which grows to the largest upload and keeps that size.
  const int band = std::max(1, kBandBytes / (image.width * 4));
  // One buffer serves all bands. At 2048 wide a row takes 8192 bytes, so a band is 64 rows; at the
  // largest width, 8192, it is 16.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(band) * static_cast<std::size_t>(image.width) * 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int y = 0; y < image.height; y += band) {
    int rows = std::min(band, image.height - y);
    file.ReadRows(rows, pixels.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, image.width, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Sprites are drawn smaller than packed on small screens: the mipmaps keep them smooth.
  glGenerateMipmap(GL_TEXTURE_2D);
  // Each mipmap level has a quarter of the texels of the one before, and 1 + 1/4 + 1/16 + ...
  // comes to 4/3: 1024 x 1024 counts as 5592405 bytes.
  textureBytes_ = static_cast<long long>(image.width) * image.height * 4 * 4 / 3;  // with its mipmaps
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
  for (const auto& [name, p] : image.sprites) {
    float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    float pw = static_cast<float>(p.w), ph = static_cast<float>(p.h);
    // Row 0 of the file is uploaded at v = 0, so v grows downwards and v0 is the sprite's top
    // edge. In an atlas 1024 wide, x = 128 and w = 64 give u from 0.125 to 0.1875.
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
