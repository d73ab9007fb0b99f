// PNG files of a frame: 8-bit RGB(A), rows top to bottom, compressed with zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct Picture {
  int width = 0, height = 0;
  int channels = 4;                  // 3 (RGB) or 4 (RGBA)
  std::vector<std::uint8_t> pixels;  // width * height * channels, top row first
};

std::vector<std::uint8_t> EncodePng(const Picture& picture);
// Writes the file (replacing it); false with *error set when it cannot be written.
bool WritePng(const std::string& path, const Picture& picture, std::string* error);
// Reads a PNG this encoder wrote (8-bit RGB or RGBA, not interlaced); false with *error set.
bool ReadPng(const std::string& path, Picture* picture, std::string* error);

}  // namespace desktop
