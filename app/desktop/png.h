// PNG files of a frame: 8-bit RGB(A), rows top to bottom, compressed with zlib. The tests read
// them back with libpng, so the encoder is checked by a decoder that is not ours.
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

}  // namespace desktop
