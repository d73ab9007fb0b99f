// One game per data folder: a lock held on the folder for the whole session, so that two
// sessions never overwrite each other's progress (each keeps the whole store in memory and
// writes absolute values). Natively it is an advisory lock on a file in the folder, released by
// the system when the process ends however it ends; a build for another platform puts what that
// platform offers behind the same interface (the browser's Web Locks).
#pragma once

#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  virtual ~DataFolderLock() = default;
};

struct DataFolderLockResult {
  enum class State {
    Held,           // this session holds the folder
    HeldElsewhere,  // another session holds it: this one must not start
    NoLock,         // no lock could be made (a read-only folder, a file system without locks)
  };
  State state = State::NoLock;
  std::unique_ptr<DataFolderLock> lock;  // while State::Held
  // HeldElsewhere: the message for the player. NoLock: what stood in the way, or "" where no lock
  // is needed (a folder that cannot be written and has no lock file) or none can be had (the
  // WebAssembly build under Node).
  std::string why;
};

// The lock file's name in the data folder.
inline constexpr char kDataFolderLockName[] = "sitework.lock";

// Tries once, without waiting.
DataFolderLockResult LockDataFolder(const std::string& folder);

}  // namespace engine
