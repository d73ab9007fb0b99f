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

// Why path cannot be read as an input file, as ReadInputFile words it ("is a pipe, not a regular
// file", "cannot read the file (...)"), or "" when it is a regular file or a link to one. Nothing
// is opened: a pipe or a device is told by its kind alone.
std::string InputFileFault(const std::string& path);

// What a file of this mode (st_mode) is when it is not a regular file: "is a folder, not a file",
// "is a pipe, not a regular file", ...
const char* NotARegularFile(unsigned mode);

// A system error (errno) in the same words in every build: the C libraries of the native and the
// WebAssembly builds word some of them differently.
std::string SystemErrorText(int error);

// A short, printable excerpt of input for an error message: at most about 60 characters, with
// the backslash and control bytes escaped (`\n`, `\xNN`), cut with "..." when longer, and a
// leading byte-order mark named as such.
std::string Excerpt(std::string_view text, std::size_t maxChars = 60);

// A whole message made safe to print: control bytes as `\xNN` (a line feed as `\n`); the rest,
// backslashes included, as it is (excerpts inside it are escaped already).
std::string Printable(std::string_view message);

}  // namespace engine
