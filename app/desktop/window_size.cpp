/*
 * Turns a window size into a line of text and back, and keeps that line in a file. Loading passes
 * the file's text to the parser and falls back to the struct's defaults; saving formats the size,
 * writes a temporary file and renames it into place.
 */
#include "app/desktop/window_size.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace desktop {

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
  std::istringstream in{std::string(text)};
  WindowSize size;
  std::string extra;
  // Extraction skips whitespace, so the formatter's trailing newline does no harm. "1280" alone
  // fails here, as does a number too large for an int.
  if (!(in >> size.width >> size.height)) return std::nullopt;
  if (in >> extra) {
    if (extra != "fullscreen") return std::nullopt;
    size.fullscreen = true;
    if (in >> extra) return std::nullopt;
  }
  auto within = [](int v) { return v >= WindowSize::kMin && v <= WindowSize::kMax; };
  if (!within(size.width) || !within(size.height)) return std::nullopt;
  return size;
}

std::string FormatWindowSize(const WindowSize& size) {
  return fmt::format("{} {}{}\n", size.width, size.height, size.fullscreen ? " fullscreen" : "");
}

std::string WindowSizePath(const std::string& dataDir) { return dataDir + "/window-size"; }

WindowSize LoadWindowSize(const std::string& dataDir) {
  std::ifstream file(WindowSizePath(dataDir));
  if (!file) return {};
  // At most 256 bytes are read. A shorter file puts the stream in a failed state, so gcount, not
  // the stream's state, tells how much arrived.
  std::string text(256, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return ParseWindowSize(text).value_or(WindowSize{});
}

bool SaveWindowSize(const std::string& dataDir, const WindowSize& size, std::string* error) {
  std::string path = WindowSizePath(dataDir);
  // A sibling in the same folder, since rename cannot cross file systems.
  std::string temporary = path + ".new";
  std::string text = FormatWindowSize(size);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = fmt::format("{}: {}", temporary, std::strerror(errno));
    return false;
  }
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Kept now because the close and unlink below may overwrite errno.
  int savedErrno = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    savedErrno = errno;
  }
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    if (written) savedErrno = errno;
    ::unlink(temporary.c_str());
    *error = fmt::format("{}: {}", path, std::strerror(savedErrno));
    return false;
  }
  return true;
}

}  // namespace desktop
