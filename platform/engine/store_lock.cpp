// The native data-folder lock: flock on "sitework.lock" in the folder. The file itself holds
// nothing; the lock goes with the open file, so a killed session leaves no stale lock behind.

#include "store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "input_file.h"

namespace engine {

#ifdef __EMSCRIPTEN__

// Emscripten's flock pretends to succeed and Node offers no lock of its own: say there is none
// rather than hold one that locks nothing (docs/wasm.md).
DataFolderLockResult LockDataFolder(const std::string&) { return {}; }

#else

namespace {

class FileLock final : public DataFolderLock {
 public:
  explicit FileLock(int fd) : fd_(fd) {}
  ~FileLock() override { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

DataFolderLockResult LockDataFolder(const std::string& folder) {
  DataFolderLockResult result;
  const std::string path = folder + "/" + kDataFolderLockName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A folder that cannot be written still has a lock file from earlier runs to lock: flock
  // needs no write permission. Without one, nothing in the folder can be changed by anyone.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // A folder nobody can write needs no lock: no session can change what is in it.
    if (errno != ENOENT) result.why = fmt::format("cannot open {}: {}", path, SystemErrorText(errno));
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.why = fmt::format("{} is not a regular file", path);
    return result;
  }
  if ((info.st_mode & 0777) != 0600) ::fchmod(fd, 0600);  // may fail on a read-only folder; harmless
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      result.state = DataFolderLockResult::State::HeldElsewhere;
      result.why = fmt::format("another sitework is using the data folder {} (one game per data folder)", folder);
    } else {
      result.why = fmt::format("cannot lock {}: {}", path, SystemErrorText(error));
    }
    return result;
  }
  result.state = DataFolderLockResult::State::Held;
  result.lock = std::make_unique<FileLock>(fd);
  return result;
}

#endif

}  // namespace engine
