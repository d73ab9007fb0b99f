/*
 * Builds a whole PNG in memory before any file is touched. EncodePng writes the signature, then
 * IHDR, IDAT and IEND, each framed by Chunk with its length and checksum. An empty result means
 * that compression failed; WritePng then returns before opening the path, so a file already there
 * is kept.
 */
#include "app/desktop/png.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace desktop {
namespace {

// PNG stores integers with the high byte first, so 258 becomes 0, 0, 1, 2.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length, hence the start taken after the
  // length.
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc));
}

const std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
  std::vector<std::uint8_t> out(kSignature, kSignature + 8);
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(picture.width));
  Put32(header, static_cast<std::uint32_t>(picture.height));
  header.insert(header.end(), {8, static_cast<std::uint8_t>(picture.channels == 4 ? 6 : 2), 0, 0, 0});
  Chunk(out, "IHDR", header);

  // Each row filtered with "up" (the difference to the row above): flat colours compress well.
  std::size_t stride = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.channels);
  std::vector<std::uint8_t> raw;
  raw.reserve((stride + 1) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.pixels.data() + stride * static_cast<std::size_t>(y);
    // Each row opens with its filter number; the first has no row above and goes unfiltered.
    // Differences wrap at 256: 10 below 12 is stored as 254.
    raw.push_back(y == 0 ? 0 : 2);
    for (std::size_t i = 0; i < stride; ++i)
      raw.push_back(static_cast<std::uint8_t>(y == 0 ? row[i] : row[i] - row[i - stride]));
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
  // compress2 has set size to the bytes really used; the rest of the worst-case buffer must not
  // reach the chunk.
  packed.resize(size);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::string& path, const Picture& picture, std::string* error) {
  std::vector<std::uint8_t> bytes = EncodePng(picture);
  if (bytes.empty()) {
    *error = "the picture could not be compressed";
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    *error = std::string("cannot write ") + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace desktop
