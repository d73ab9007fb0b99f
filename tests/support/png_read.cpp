/*
 * Decodes a PNG file into a desktop::Picture in two stages: the eight signature bytes tell a
 * foreign file from a damaged one, then libpng's simplified API reads the header and the pixels.
 * The caller's picture is assigned only after full success, so a failure leaves it as it was.
 */
#include "support/png_read.h"

#include <png.h>

#include <cstdio>
#include <fstream>

namespace testing_png {

bool ReadPng(const std::string& path, desktop::Picture* picture, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  unsigned char signature[8] = {};
  file.read(reinterpret_cast<char*>(signature), sizeof signature);
  if (file.gcount() != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
    *error = path + ": not a PNG file";
    return false;
  }
  file.close();

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = path + ": damaged PNG file: " + image.message;
    png_image_free(&image);
    return false;
  }
  bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  desktop::Picture result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.channels = alpha ? 4 : 3;
  // The size follows from the format chosen above, so that must be set first: 2 by 3 pixels take
  // 18 bytes as RGB and 24 as RGBA. The row stride of 0 below means rows without padding.
  result.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
    *error = path + ": damaged PNG file: " + image.message;
    png_image_free(&image);
    return false;
  }
  *picture = std::move(result);
  return true;
}

}  // namespace testing_png
