#include "store_log_check.h"

#include <cstdint>

#include <fmt/format.h>

namespace engine {
namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;

std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

std::uint32_t LittleEndian(std::string_view bytes, std::size_t at) {
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0);
}

// The log's running checksum: pairs of 32-bit words, in the byte order the log's magic names.
struct Checksum {
  bool bigEndian;
  std::uint32_t s0 = 0, s1 = 0;
  void Add(std::string_view bytes) {
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      std::uint32_t x0 = bigEndian ? BigEndian(bytes, i) : LittleEndian(bytes, i);
      std::uint32_t x1 = bigEndian ? BigEndian(bytes, i + 4) : LittleEndian(bytes, i + 4);
      s0 += x0 + s1;
      s1 += x1 + s0;
    }
  }
};

}  // namespace

LogCheck CheckLog(std::string_view log) {
  LogCheck check;
  if (log.size() < kHeaderBytes) {
    // A header cut short is a log that was being started when the process died.
    return check;
  }
  std::uint32_t magic = BigEndian(log, 0);
  std::uint32_t pageSize = BigEndian(log, 8);
  if (pageSize == 1) pageSize = 65536;
  Checksum sum{magic == 0x377f0683};
  sum.Add(log.substr(0, 24));
  bool headerGood = (magic == 0x377f0682 || magic == 0x377f0683) && pageSize >= 512 && pageSize <= 65536 &&
                    (pageSize & (pageSize - 1)) == 0 && sum.s0 == BigEndian(log, 24) && sum.s1 == BigEndian(log, 28);
  if (!headerGood) {
    // The header is written whole before any frame: a bad one in front of frames is damage.
    if (log.size() > kHeaderBytes) {
      check.damaged = true;
      check.what = "in its header";
    }
    return check;
  }
  const std::uint32_t salt1 = BigEndian(log, 16);
  const std::uint32_t salt2 = BigEndian(log, 20);
  const std::size_t frameBytes = kFrameHeaderBytes + pageSize;
  const std::size_t frames = (log.size() - kHeaderBytes) / frameBytes;
  std::size_t firstBad = frames;
  for (std::size_t i = 0; i < frames; ++i) {
    std::string_view frame = log.substr(kHeaderBytes + i * frameBytes, frameBytes);
    bool ours = BigEndian(frame, 8) == salt1 && BigEndian(frame, 12) == salt2;
    if (i < firstBad) {
      Checksum next = sum;
      next.Add(frame.substr(0, 8));
      next.Add(frame.substr(kFrameHeaderBytes));
      if (ours && BigEndian(frame, 0) != 0 && next.s0 == BigEndian(frame, 16) && next.s1 == BigEndian(frame, 20)) {
        sum = next;
        continue;
      }
      firstBad = i;
      continue;
    }
    // After the first bad frame: a frame of this same log (its salts) was written after it, so the
    // bad one is not a torn end. Frames of an earlier log (other salts) are leftovers, as normal.
    if (ours) {
      check.damaged = true;
      if (BigEndian(frame, 4) != 0) ++check.lostWrites;  // a commit frame ends a write
    }
  }
  if (check.damaged) {
    // The damaged frame's own write goes too.
    if (BigEndian(log, kHeaderBytes + firstBad * frameBytes + 4) != 0) ++check.lostWrites;
    check.what = fmt::format("at frame {} of {}", firstBad + 1, frames);
  }
  return check;
}

}  // namespace engine
