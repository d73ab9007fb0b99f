// atlas_pack OUT NAME=FILE.png...: packs the PNG pictures into one sprite atlas file, in the
// format app/render/sprite_atlas.h reads:
//
//   "SWATLAS1"  then, little-endian: u32 width, u32 height, u32 count,
//   count times: u16 name length, the name, u32 x, y, w, h (pixels, origin top left),
//   then width * height RGBA pixels, rows from the top, colour premultiplied by alpha.
//
// Premultiplied, so that filtering between a sprite's edge and the transparent space around it
// does not darken the edge. Sprites sit on shelves, tallest first, with a gap that keeps the
// smaller mipmap levels of neighbours apart.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kGap = 8;         // transparent pixels between sprites (and around the edge)
constexpr int kLargest = 4096;  // pixels a side, which every GL we draw with takes

struct Sprite {
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
};

bool ReadPng(const std::string& path, Sprite* sprite) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    std::cerr << "atlas_pack: " << path << ": " << image.message << "\n";
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  sprite->w = static_cast<int>(image.width);
  sprite->h = static_cast<int>(image.height);
  sprite->rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, sprite->rgba.data(), 0, nullptr)) {
    std::cerr << "atlas_pack: " << path << ": " << image.message << "\n";
    png_image_free(&image);
    return false;
  }
  for (std::size_t i = 0; i < sprite->rgba.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c)
      sprite->rgba[i + c] = static_cast<std::uint8_t>((sprite->rgba[i + c] * sprite->rgba[i + 3] + 127) / 255);
  return true;
}

// Places every sprite on shelves in a strip `width` wide; returns the height used.
int Shelve(std::vector<Sprite*>& order, int width) {
  int x = kGap, y = kGap, shelf = 0;
  for (Sprite* s : order) {
    if (x + s->w + kGap > width) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    s->x = x;
    s->y = y;
    x += s->w + kGap;
    shelf = std::max(shelf, s->h);
  }
  return y + shelf + kGap;
}

void PutU32(std::ofstream& out, std::uint32_t v) {
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 24)};
  out.write(bytes, 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: atlas_pack OUT NAME=FILE.png...\n";
    return 2;
  }
  std::vector<Sprite> sprites;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    std::size_t eq = arg.find('=');
    if (eq == 0 || eq == std::string::npos || eq > 0xFFFF) {
      std::cerr << "atlas_pack: '" << arg << "' is not NAME=FILE.png\n";
      return 2;
    }
    Sprite sprite;
    sprite.name = arg.substr(0, eq);
    for (const Sprite& other : sprites)
      if (other.name == sprite.name) {
        std::cerr << "atlas_pack: the sprite " << sprite.name << " is given twice\n";
        return 2;
      }
    if (!ReadPng(arg.substr(eq + 1), &sprite)) return 1;
    sprites.push_back(std::move(sprite));
  }

  std::vector<Sprite*> order;
  int widest = 0;
  for (Sprite& s : sprites) {
    order.push_back(&s);
    widest = std::max(widest, s.w);
  }
  std::stable_sort(order.begin(), order.end(), [](const Sprite* a, const Sprite* b) { return a->h > b->h; });
  // The strip width (a power of two, as wide as the widest sprite needs) that wastes least.
  int width = 0, height = 0;
  for (int w = 64; w <= kLargest; w *= 2) {
    if (w < widest + 2 * kGap) continue;
    int h = Shelve(order, w);
    if (h <= kLargest && (width == 0 || static_cast<long>(w) * h < static_cast<long>(width) * height)) {
      width = w;
      height = h;
    }
  }
  if (width == 0) {
    std::cerr << "atlas_pack: the sprites do not fit in " << kLargest << "x" << kLargest << "\n";
    return 1;
  }
  Shelve(order, width);

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  for (const Sprite& s : sprites)
    for (int row = 0; row < s.h; ++row)
      std::copy_n(&s.rgba[static_cast<std::size_t>(row) * s.w * 4], static_cast<std::size_t>(s.w) * 4,
                  &pixels[(static_cast<std::size_t>(s.y + row) * width + s.x) * 4]);

  std::string tmp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write("SWATLAS1", 8);
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU32(out, static_cast<std::uint32_t>(sprites.size()));
    for (const Sprite& s : sprites) {
      const char length[2] = {static_cast<char>(s.name.size()), static_cast<char>(s.name.size() >> 8)};
      out.write(length, 2);
      out.write(s.name.data(), static_cast<std::streamsize>(s.name.size()));
      for (int v : {s.x, s.y, s.w, s.h}) PutU32(out, static_cast<std::uint32_t>(v));
    }
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    if (!out) {
      std::cerr << "atlas_pack: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::cerr << "atlas_pack: cannot write " << argv[1] << "\n";
    return 1;
  }
  std::cout << "atlas_pack: " << sprites.size() << " sprites in " << width << "x" << height << "\n";
  return 0;
}
