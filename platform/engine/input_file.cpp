/*
 * Reads whole files under a size cap and words failures as text for an error message.
 * ReadInputFile checks the path's kind, opens it, checks the opened descriptor again, then reads
 * to the end of the file; a failure closes the descriptor if one is open and throws
 * InputFileError. InputFileFault does the path check alone and returns its text. Excerpt and
 * Printable are separate helpers that escape text for printing.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {
namespace {

// Whole multiples of 1 << 20 are shown as MB: 16u << 20 gives "16 MB", 1500 gives "1500 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes % (1u << 20) == 0) return fmt::format("{} MB", bytes >> 20);
  return fmt::format("{} bytes", bytes);
}

}  // namespace

const char* NotARegularFile(unsigned mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

std::string InputFileFault(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link is judged by its target.
  if (::stat(path.c_str(), &info) != 0) return fmt::format("cannot read the file ({})", SystemErrorText(errno));
  if (!S_ISREG(info.st_mode)) return NotARegularFile(info.st_mode);
  return {};
}

std::string ReadInputFile(const std::string& path, std::size_t maxBytes) {
  // Looked at before it is opened: opening a FIFO can wait for a writer for ever where the
  // file system ignores O_NONBLOCK (the WebAssembly build's). The kind is checked again on what
  // was opened, in case the name was changed in between.
  if (std::string fault = InputFileFault(path); !fault.empty()) throw InputFileError(fault);
  // O_NONBLOCK keeps open from waiting for a writer if the name has become a FIFO since the check.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw InputFileError(fmt::format("cannot read the file ({})", SystemErrorText(errno)));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // close may overwrite errno, so it is saved first.
    int error = errno;
    ::close(fd);
    throw InputFileError(fmt::format("cannot read the file ({})", SystemErrorText(error)));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw InputFileError(NotARegularFile(info.st_mode));
  }
  auto tooLarge = [&] {
    return InputFileError(fmt::format("is larger than {}, the most it may be", SizeText(maxBytes)));
  };
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    ::close(fd);
    throw tooLarge();
  }
  std::string text;
  // The extra byte lets the end be seen without growing the buffer: a 10-byte file fills 10 of 11
  // bytes, and the next read returns 0.
  text.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t used = 0;
  while (true) {
    if (used == text.size()) {
      if (text.size() > maxBytes) break;  // grown while being read
      // The size from fstat is only a starting point. With a cap of 100, a full buffer of 61 grows
      // to 101, not 122: one byte past the cap is enough to tell that the file is too large.
      text.resize(std::min(text.size() * 2, maxBytes + 1));
    }
    ssize_t got = ::read(fd, text.data() + used, text.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      throw InputFileError(fmt::format("cannot read the file ({})", SystemErrorText(error)));
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (used > maxBytes) throw tooLarge();
  text.resize(used);
  return text;
}

std::string SystemErrorText(int error) {
  // glibc's words for the errors a file or folder of ours can meet.
  switch (error) {
    case EPERM:
      return "Operation not permitted";
    case ENOENT:
      return "No such file or directory";
    case EIO:
      return "Input/output error";
    case ENXIO:
      return "No such device or address";
    case EBADF:
      return "Bad file descriptor";
    case EAGAIN:
      return "Resource temporarily unavailable";
    case ENOMEM:
      return "Cannot allocate memory";
    case EACCES:
      return "Permission denied";
    case EBUSY:
      return "Device or resource busy";
    case EEXIST:
      return "File exists";
    case EXDEV:
      return "Invalid cross-device link";
    case ENODEV:
      return "No such device";
    case ENOTDIR:
      return "Not a directory";
    case EISDIR:
      return "Is a directory";
    case EINVAL:
      return "Invalid argument";
    case EMFILE:
      return "Too many open files";
    case ETXTBSY:
      return "Text file busy";
    case EFBIG:
      return "File too large";
    case ENOSPC:
      return "No space left on device";
    case EROFS:
      return "Read-only file system";
    case ENAMETOOLONG:
      return "File name too long";
    case ENOSYS:
      return "Function not implemented";
    case ENOTEMPTY:
      return "Directory not empty";
    case ELOOP:
      return "Too many levels of symbolic links";
    case EOPNOTSUPP:
      return "Operation not supported";
    case EDQUOT:
      return "Disk quota exceeded";
    default:
      // Errors not listed keep the C library's own wording, which may differ between builds.
      return std::strerror(error);
  }
}

// The limit counts input characters, not output: an escape such as \x1B counts as one and the
// byte-order mark as none. Text of exactly maxChars characters gets no "...".
std::string Excerpt(std::string_view text, std::size_t maxChars) {
  std::string out;
  if (text.starts_with("\xEF\xBB\xBF")) {
    out += "(byte-order mark)";
    text.remove_prefix(3);
  }
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    auto byte = static_cast<unsigned char>(c);
    // With maxChars 1 and the text "éa", the second byte of é still passes and the cut comes at
    // the a.
    if (shown >= maxChars && (byte & 0xC0) != 0x80) {  // never inside a character
      out += "...";
      break;
    }
    if (c == '\\') {
      // Doubled so that a backslash and an n in the input differ from an escaped line feed.
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      out += fmt::format("\\x{:02X}", byte);
    } else {
      out += c;
    }
    // UTF-8 continuation bytes do not count as characters of their own.
    if ((byte & 0xC0) != 0x80) ++shown;
  }
  return out;
}

// Unlike in Excerpt, a tab becomes \x09; bytes from 0x80 up pass unchanged, which keeps UTF-8 text
// whole.
std::string Printable(std::string_view message) {
  std::string out;
  for (char c : message) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\n')
      out += "\\n";
    else if (byte < 0x20 || byte == 0x7f)
      out += fmt::format("\\x{:02X}", byte);
    else
      out += c;
  }
  return out;
}

}  // namespace engine
