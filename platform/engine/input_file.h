// Reading a whole input file (a scenario, a scene, the build list, a config file) safely: only a
// regular file is read, never a folder, a FIFO or a device (which could block forever or never
// end), and never more than a cap.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The caps, documented in docs/command-line.md.
inline constexpr std::size_t kMaxScenarioBytes = 16u << 20;
inline constexpr std::size_t kMaxSceneBytes = 64u << 20;
inline constexpr std::size_t kMaxConfigBytes = 1u << 20;

// Why a file could not be read; what() is the fault alone ("is a folder, not a file"), for the
// caller to put after the file's name.
class InputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string ReadInputFile(const std::string& path, std::size_t maxBytes);

// A short, printable excerpt of input for an error message: at most about 60 characters, with
// the backslash and control bytes escaped (`\n`, `\xNN`), cut with "..." when longer, and a
// leading byte-order mark named as such.
std::string Excerpt(std::string_view text, std::size_t maxChars = 60);

// A whole message made safe to print: control bytes as `\xNN` (a line feed as `\n`); the rest,
// backslashes included, as it is (excerpts inside it are escaped already).
std::string Printable(std::string_view message);

}  // namespace engine
