// Stored settings on SQLite. Each write is one autocommit transaction in write-ahead-log mode:
// once it returns, the change is in the operating system's hands, so a killed process loses
// nothing. The frame thread's connection never syncs and never checkpoints; a second connection
// does both, on a thread of its own (or between frames where the build has no threads). It syncs
// the log before copying it into the main file and the main file after, so a power loss may drop
// the last writes but leaves a consistent file. The log is restarted at open and at close only
// (see Checkpointer), so that no write of the frame thread ever waits for the disk.
// The whole table is held in memory: reads never reach SQLite, and a write of the value
// already stored is dropped before it does.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#ifndef SITEWORK_STORE_SINGLE_THREADED
#include <condition_variable>
#endif

#include <fmt/format.h>

#include "input_file.h"
#include "log.h"
#include "memory_use.h"
#include "std_compat.h"
#include "store.h"
#include "store_log_check.h"

namespace engine {
namespace {

// Marks a database as one of our stores ("SWST"); a database without it is someone else's.
constexpr int kApplicationId = 0x53575354;

// Writes between checkpoints. A checkpoint costs the writer nothing, so they can come often and
// keep each copy short.
constexpr std::uint32_t kCheckpointEvery = 100;
// The log only grows during a session (a page, about 1 KB, a write). At this length (in pages)
// it is truncated anyway, holding the writer back for a few milliseconds, so that the file stays
// bounded: a write every few frames gets there after a quarter of an hour; the game writes far
// less often.
constexpr int kMaxLogPages = 20000;

constexpr char kUpsert[] =
    "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Why a store could not be opened: the file itself (not a database, damaged, or a database of
// something else) or its surroundings (permissions, disk, locks). Only the first is moved aside.
struct OpenFailure {
  bool notAStore;
  std::string message;
};

// Store lines reach the player's terminal whether or not anything listens to the log yet.
// A path can hold any byte: none of them may act on the terminal or break the line.
void Tell(LogKind kind, const std::string& line, std::vector<StoreNotice>* keep = nullptr) {
  std::fprintf(stderr, "sitework: %s\n", Printable(line).c_str());
  std::fflush(stderr);
  Log::Write(kind, line);
  if (keep) keep->push_back({kind, line});
}

bool IsFileFault(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

[[noreturn]] void Fail(sqlite3* db, int rc, bool schemaFault = false) {
  throw OpenFailure{IsFileFault(rc) || schemaFault, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

void Exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(db, rc);
}

Statement Prepare(sqlite3* db, const char* sql, bool schemaFault = false) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) Fail(db, rc, schemaFault && (rc & 0xff) == SQLITE_ERROR);
  return statement;
}

// The first column of the first row, as text ("" when there is no row).
std::string QueryText(sqlite3* db, const char* sql) {
  Statement statement = Prepare(db, sql);
  int rc = sqlite3_step(statement.get());
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) Fail(db, rc);
  const unsigned char* text = sqlite3_column_text(statement.get(), 0);
  return text ? reinterpret_cast<const char*>(text) : "";
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (!text) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

bool SameValue(const StoredValue& a, const StoredValue& b) {
  if (a.index() != b.index()) return false;
  // Bitwise, so that a stored NaN is not rewritten forever and -0 is kept apart from 0.
  if (const float* f = std::get_if<float>(&a)) {
    return compat::bit_cast<std::uint32_t>(*f) == compat::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

// The busy handler of both connections. What holds one back is the other's brief transaction
// (or another process), over within milliseconds; short naps keep the wait close to that, where
// the default handler's growing ones would oversleep by tens of milliseconds. Gives up after
// about 2 s, or at once while *noWait is set.
int WaitBriefly(void* noWait, int attempt) {
  if (attempt >= 10000) return 0;
  if (noWait && static_cast<std::atomic<bool>*>(noWait)->load()) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  return 1;
}

// The table is read in the same immediate transaction that creates it, so two first launches
// at once cannot see each other half done: one creates, the other waits and reads.
// A stored value of the wrong kind or out of its type's range is left out (the key reads as not
// set) and said in unusable.
void LoadOrCreate(sqlite3* db, std::map<std::string, StoredValue, std::less<>>& values, bool canCreate,
                  std::vector<std::string>* unusable);

// Copies the log into the main file on its own connection when the writer has added enough to
// it. The log is restarted only where nothing waits for it: at open, before the first frame
// (whatever an earlier run that was killed left there is copied and the log truncated), and when
// the store closes. During a session the log only grows, and the writer never restarts it: a
// third connection holds a read snapshot at the end of the log each checkpoint copies, so the
// log is never wholly free for the writer to start again at its head. That restart is what
// stalled a frame (its header sync), and without the sync a power loss could replay part of the
// old log over newer pages; a truncation instead frees blocks, which on some file systems is
// disk work the writer would wait for. A log this long (kMaxLogPages) is truncated anyway.
class Checkpointer {
 public:
  Checkpointer(const std::string& path, std::mutex& writer) : path_(path), writer_(writer) {
    db_ = OpenConnection(path, &noWait_);
    holder_ = OpenConnection(path, nullptr);
    // A connection only finds the log on its first read; until then a checkpoint does nothing.
    Exec(db_.get(), "SELECT count(*) FROM sqlite_master");
    // Before the first frame nothing waits yet: the log left by an earlier run is copied and
    // truncated here, syncs and all. Another process reading the store can stand in the way; the
    // log is then copied by the checkpoints as it grows.
    noWait_ = true;
    sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    noWait_ = false;
#ifndef SITEWORK_STORE_SINGLE_THREADED
    thread_ = std::thread([this] { Run(); });
#endif
  }

  ~Checkpointer() {
#ifndef SITEWORK_STORE_SINGLE_THREADED
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
#endif
    Release();
  }

  // Called after each write, with the writer's lock held; wakes the checkpointer every so often.
  void Wrote() {
    ++writes_;
    if (writes_ % kCheckpointEvery != 0) return;
#ifdef SITEWORK_STORE_SINGLE_THREADED
    due_ = true;
#else
    {
      std::lock_guard lock(mutex_);
      due_ = true;
    }
    wake_.notify_one();
#endif
  }

  // Between frames: the checkpoint that is due, if any (the single-threaded form).
  void BetweenFrames() {
#ifdef SITEWORK_STORE_SINGLE_THREADED
    if (!due_) return;
    due_ = false;
    Checkpoint();
#endif
  }

 private:
  static Db OpenConnection(const std::string& path, std::atomic<bool>* noWait) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
      throw OpenFailure{false, "cannot open a second connection: " + std::string(sqlite3_errstr(rc))};
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_handler(db.get(), WaitBriefly, noWait);
    return db;
  }

#ifndef SITEWORK_STORE_SINGLE_THREADED
  void Run() {
    while (true) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || due_; });
        if (stop_) return;
        due_ = false;
      }
      Checkpoint();
    }
  }
#endif

  // Ends the held snapshot, if any.
  void Release() {
    if (!holding_) return;
    sqlite3_exec(holder_.get(), "COMMIT", nullptr, nullptr, nullptr);
    holding_ = false;
  }

  // A read snapshot at the log's end as it is now. Taken only when the writer has added to the log
  // since the last checkpoint: the log then holds frames not yet copied, so the snapshot takes a
  // place in the log (a snapshot of a wholly copied log would not, and would not keep the writer
  // from restarting it).
  bool Hold() {
    Release();
    if (sqlite3_exec(holder_.get(), "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
      sqlite3_exec(holder_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    holding_ = true;
    return true;
  }

  void Checkpoint() {
    std::uint32_t writesBefore;
    {
      std::lock_guard lock(writer_);
      writesBefore = writes_;
    }
    if (writesBefore == copiedWrites_) return;  // nothing new in the log
    // The new snapshot comes first: the copy then stops at it, and the frames after it, written
    // meanwhile, keep the log from being wholly copied.
    if (!Hold()) return;  // the next checkpoint tries again
    // The writes the snapshot may hold: all of them up to now. Counting only those before it
    // would let the next checkpoint find "new" writes that this copy already took, release the
    // snapshot of a wholly copied log and take one that holds no place, and the writer would
    // restart the log.
    std::uint32_t writesHeld;
    {
      std::lock_guard lock(writer_);
      writesHeld = writes_;
    }
    int logPages = 0;
    int copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
    if (rc != SQLITE_OK) return;
    // Frames left in the log past the copy were written after the snapshot: of the writes counted
    // since, some are not copied, so only those counted before it are, and the next checkpoint
    // is not skipped as having nothing new (the log then holds a place for its snapshot).
    copiedWrites_ = copied >= logPages ? writesHeld : writesBefore;
    if (logPages > kMaxLogPages) {
      // Writes come too fast for the log ever to stop growing: it is truncated anyway, holding the
      // writer back while what it wrote since the snapshot is copied and the log cut (a few
      // milliseconds). The snapshot goes under the writer's lock, so that the writer never finds
      // the log wholly copied and free.
      std::lock_guard lock(writer_);
      Release();
      noWait_ = true;
      sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
      noWait_ = false;
    }
  }

  std::string path_;
  std::mutex& writer_;
  Db db_;
  Db holder_;  // the read snapshot that keeps the writer from restarting the log
  bool holding_ = false;
  std::atomic<bool> noWait_{false};  // set while the writer's lock is held: no waiting then
  std::uint32_t writes_ = 0;         // guarded by writer_
  std::uint32_t copiedWrites_ = 0;   // writes_ once the last copied snapshot was taken
  bool due_ = false;
#ifndef SITEWORK_STORE_SINGLE_THREADED
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
#endif
};

// Makes the file and any logs beside it private to the user, whatever the umask and whatever
// mode an earlier file had; creates the file when it is missing.
void CreatePrivateFiles(const std::string& path) {
  // Never through a link (which could make or change a file outside the folder), and never
  // waiting on a pipe: what stands in the file's place was looked at before (ForeignEntry).
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) throw OpenFailure{false, SystemErrorText(errno)};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw OpenFailure{false, "it is not a regular file"};
  }
  bool ok = ::fstat(fd, &info) == 0 && ((info.st_mode & 0777) == 0600 || ::fchmod(fd, 0600) == 0);
  int error = errno;
  ::close(fd);
  if (!ok) throw OpenFailure{false, fmt::format("cannot make it private ({})", SystemErrorText(error))};
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string log = path + suffix;
    int logFd = ::open(log.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (logFd < 0) continue;  // absent; SQLite creates it with the main file's mode
    if (::fstat(logFd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0777) != 0600) ::fchmod(logFd, 0600);
    ::close(logFd);
  }
}

// What stands at path when it is neither a regular file nor absent nor a folder (a folder is
// left where it is and reported by the open): "is a link to X, not a file", "is a pipe, not a
// regular file". Looked at without following a link.
std::string ForeignEntry(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return {};
  if (S_ISLNK(info.st_mode)) {
    std::error_code error;
    std::filesystem::path target = std::filesystem::read_symlink(path, error);
    return fmt::format("is a link to {}, not a file", error ? std::string("somewhere") : Excerpt(target.string(), 200));
  }
  return NotARegularFile(info.st_mode);
}

// Why the log or its index beside the store cannot be used, "" when each is a regular file or
// absent. SQLite would open them through a link, so neither is ever opened then.
std::string LogFault(const std::string& path) {
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string log = path + suffix;
    struct stat info {};
    if (::lstat(log.c_str(), &info) != 0 || S_ISREG(info.st_mode)) continue;
    if (S_ISLNK(info.st_mode)) return fmt::format("{} is a link, not a file", log);
    return fmt::format("{} {}", log, NotARegularFile(info.st_mode));
  }
  return {};
}

// The log beside the store holds frames (more than its header) and is a regular file.
bool HasLogFrames(const std::string& path) {
  struct stat info {};
  return ::lstat((path + "-wal").c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 32;
}

// A regular file's bytes (never through a link; "" when it is absent).
std::string ReadRegularFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    throw OpenFailure{false, fmt::format("cannot read {}: {}", path, SystemErrorText(errno))};
  }
  std::string bytes;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[1 << 16];
  for (ssize_t got = 0; ok && (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno != EINTR) ok = false;
    if (got > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  }
  int error = errno;
  ::close(fd);
  if (!ok) throw OpenFailure{false, fmt::format("cannot read {}: {}", path, SystemErrorText(error))};
  return bytes;
}

void WritePrivateFile(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = fd >= 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno != EINTR) ok = false;
    if (put > 0) done += static_cast<std::size_t>(put);
  }
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) throw OpenFailure{false, fmt::format("cannot write {}: {}", path, SystemErrorText(error))};
}

// Copies a regular file (nothing when it is absent) to a new private file.
void CopyRegularFile(const std::string& from, const std::string& to) {
  struct stat info {};
  if (::lstat(from.c_str(), &info) != 0) return;
  WritePrivateFile(to, ReadRegularFile(from));
}

// "20270104-023600", for the names of files kept aside.
std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return stamp;
}

class SqliteStore final : public Store {
 public:
  // A store that takes writes.
  explicit SqliteStore(const std::string& path) {
    CreatePrivateFiles(path);
    sqlite3* raw = nullptr;
    // Not SQLITE_OPEN_CREATE: the file exists by now with our mode, and the log files take it over.
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) Fail(db_.get(), rc);
    sqlite3* db = db_.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, WaitBriefly, nullptr);
    Exec(db, "PRAGMA page_size = 1024");  // small pages make small writes; only a new file takes it
    // Checked before anything is written, so a file that is moved aside is moved as it was found.
    if (std::string check = QueryText(db, "PRAGMA quick_check"); check != "ok") {
      throw OpenFailure{true, "damaged: " + check};
    }
    // This connection never syncs: the checkpointer does. A new, empty file is thus born in
    // write-ahead-log mode without the syncs of a journal-mode change. An existing file is
    // checked first, so that a database of something else is left as it was found, and changes
    // mode (with the syncs) only if an old run left it in another one.
    bool empty = QueryText(db, "PRAGMA page_count") == "0";
    if (empty) {
      Exec(db, "PRAGMA synchronous = OFF");
      SwitchToLog(db);
    }
    LoadOrCreate(db, values_, true, &unusable_);
    TellUnusable();
    if (!empty && QueryText(db, "PRAGMA journal_mode") != "wal") SwitchToLog(db);
    Exec(db, "PRAGMA synchronous = OFF; PRAGMA wal_autocheckpoint = 0");
    // The table's check of the type column guards the file against other writers. Ours writes
    // only the three names its value types map to, and SQLite checks a list of three with a small
    // table made and dropped inside every write: a third of a write's time.
    Exec(db, "PRAGMA ignore_check_constraints = ON");
    upsert_ = Prepare(db, kUpsert, true);
    checkpointer_ = std::make_unique<Checkpointer>(path, mutex_);
  }

  // A store that can only be read: why says what stops writing; name is the path as the player
  // gave it. logsUsable: the log and its index beside the file are regular files or absent (a
  // link or a folder there is never opened).
  SqliteStore(const std::string& path, const std::string& name, const std::string& why, bool logsUsable)
      : readOnly_(true) {
    std::string unreadLog;
    // SQLite reads the log as well where it can keep its index; nothing of ours can write the
    // file meanwhile, as the data folder is ours alone.
    if (!logsUsable || !TryRead(path, "mode=ro")) {
      if (!HasLogFrames(path)) {
        Read(path, "immutable=1");  // no log to replay: the file as it stands is all there is
      } else {
        // The log needs an index SQLite cannot make here: both are read from a private copy.
        try {
          ReadCopy(path);
        } catch (const OpenFailure& failure) {
          if (failure.notAStore) throw;
          unreadLog = failure.message;
          Read(path, "immutable=1");
        }
      }
    }
    TellUnusable();
    if (unreadLog.empty()) {
      Tell(LogKind::Warning,
           fmt::format("Stored settings: {} can only be read ({}); the saved progress is there, but changes will not "
                       "be kept after this run",
                       name, why),
           &openNotices_);
    } else {
      Tell(LogKind::Warning,
           fmt::format("Stored settings: {} can only be read ({}), and the progress in its log cannot be read ({}): "
                       "the latest changes are missing, and changes will not be kept after this run",
                       name, why, unreadLog),
           &openNotices_);
    }
  }

  ~SqliteStore() override {
    // The checkpointer's connection goes first, so that closing ours (the last one) folds the
    // log into the main file and removes it, synced: the game is over, nothing waits for it.
    checkpointer_.reset();
    upsert_.reset();
    if (!readOnly_) sqlite3_exec(db_.get(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  }

  std::optional<StoredValue> Get(std::string_view key) const override {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }

  void Set(std::string_view key, const StoredValue& value) override {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end() && SameValue(it->second, value) && !unsaved_.contains(key)) return;
    bool written = readOnly_ || Write(key, value);
    if (it == values_.end()) {
      it = values_.emplace(std::string(key), value).first;
    } else {
      it->second = value;
    }
    // The game goes on with the value it wrote; the next write of that key tries the disk again.
    if (written) {
      if (!unsaved_.empty()) unsaved_.erase(it->first);
      if (checkpointer_) checkpointer_->Wrote();
    } else {
      unsaved_.insert(it->first);
    }
  }

  void BetweenFrames() override {
    if (checkpointer_) checkpointer_->BetweenFrames();
  }

 private:
  // Another launch switching the same new file at the same moment can make SQLite refuse at once
  // rather than wait (two readers that both want to write); a short retry settles it.
  static void SwitchToLog(sqlite3* db) {
    for (int attempt = 0;; ++attempt) {
      try {
        if (QueryText(db, "PRAGMA journal_mode = WAL") == "wal") return;
        throw OpenFailure{false, "write-ahead logging is not available"};
      } catch (const OpenFailure&) {
        if ((sqlite3_errcode(db) & 0xff) != SQLITE_BUSY || attempt >= 2000) throw;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // A path as a URI's path: the characters that mean something in a URI percent-encoded.
  static std::string UriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
      if (c == '%' || c == '?' || c == '#')
        out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
      else
        out += c;
    }
    return out;
  }

  // Reads the file through SQLite's URI with these options; false when it cannot be read so (the
  // log's index that cannot be created, mostly), a failure that is the file's own thrown.
  bool TryRead(const std::string& path, const char* options) {
    try {
      Read(path, options);
      return true;
    } catch (const OpenFailure& failure) {
      if (failure.notAStore) throw;
      return false;
    }
  }

  void Read(const std::string& path, const char* options) {
    db_.reset();
    values_.clear();
    unusable_.clear();
    std::string uri = fmt::format("file:{}?{}", UriPath(path), options);
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(uri.c_str(), &raw,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) Fail(db_.get(), rc);
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_handler(db_.get(), WaitBriefly, nullptr);
    if (std::string check = QueryText(db_.get(), "PRAGMA quick_check"); check != "ok") {
      throw OpenFailure{true, "damaged: " + check};
    }
    LoadOrCreate(db_.get(), values_, false, &unusable_);
  }

  // The file and its log copied into a private folder of their own, read there (where SQLite can
  // make the log's index), and the copy removed again: the values stay in memory.
  void ReadCopy(const std::string& path) {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "sitework-read-XXXXXX").string();
    if (error || !::mkdtemp(pattern.data()))
      throw OpenFailure{false, fmt::format("no private folder to read it in: {}", SystemErrorText(errno))};
    std::string copy = pattern + "/settings.db";
    try {
      CopyRegularFile(path, copy);
      CopyRegularFile(path + "-wal", copy + "-wal");
      Read(copy, "mode=ro");
    } catch (...) {
      db_.reset();
      std::filesystem::remove_all(pattern, error);
      throw;
    }
    db_.reset();
    std::filesystem::remove_all(pattern, error);
  }

  // The values of the wrong kind or out of range that loading left out, told once.
  void TellUnusable() {
    for (const std::string& line : unusable_) Tell(LogKind::Warning, "Stored settings: " + line, &openNotices_);
    unusable_.clear();
  }

  bool Write(std::string_view key, const StoredValue& value) {
    sqlite3_stmt* upsert = upsert_.get();
    // Every parameter is bound on every write, so the borrowed (SQLITE_STATIC) texts never outlive
    // their use.
    sqlite3_bind_text(upsert, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_text(upsert, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int(upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_text(upsert, 2, "float", 5, SQLITE_STATIC);
      sqlite3_bind_double(upsert, 3, *f);
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text(upsert, 2, "string", 6, SQLITE_STATIC);
      sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    if (rc == SQLITE_DONE) return true;
    Tell(LogKind::Error, fmt::format("Stored settings: could not write \"{}\": {}", key, sqlite3_errmsg(db_.get())));
    return false;
  }

  Db db_;
  bool readOnly_ = false;
  Statement upsert_;
  mutable std::mutex mutex_;
  std::unique_ptr<Checkpointer> checkpointer_;
  std::map<std::string, StoredValue, std::less<>> values_;
  std::set<std::string, std::less<>> unsaved_;  // keys whose last write did not reach the disk
  std::vector<std::string> unusable_;           // stored values left out at loading, to be told
  // The connection's page cache, schema and statements, as SQLite counts them (its global count
  // is off where SQLite is built without memory statistics, as for the page).
  MemorySource memory_{
      MemoryKind::Heap, "store (SQLite)", [this] {
        std::lock_guard lock(mutex_);
        long long bytes = 0;
        for (int what : {SQLITE_DBSTATUS_CACHE_USED, SQLITE_DBSTATUS_SCHEMA_USED, SQLITE_DBSTATUS_STMT_USED}) {
          int current = 0, highest = 0;
          if (db_ && sqlite3_db_status(db_.get(), what, &current, &highest, 0) == SQLITE_OK) bytes += current;
        }
        return bytes;
      }};
};

void LoadOrCreate(sqlite3* db, std::map<std::string, StoredValue, std::less<>>& values, bool canCreate,
                  std::vector<std::string>* unusable) {
  if (canCreate) Exec(db, "BEGIN IMMEDIATE");
  try {
    int applicationId = std::stoi(QueryText(db, "PRAGMA application_id"));
    if (applicationId == 0 && QueryText(db, "SELECT count(*) FROM sqlite_master") == "0") {
      if (!canCreate) throw OpenFailure{false, "it is empty"};
      Exec(db,
           "CREATE TABLE prefs("
           "  key TEXT PRIMARY KEY NOT NULL,"
           "  type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
           "  value) WITHOUT ROWID;");
      Exec(db, fmt::format("PRAGMA application_id = {}", kApplicationId).c_str());
    } else if (applicationId != kApplicationId) {
      throw OpenFailure{true, "a database of something else"};
    }
    Statement select = Prepare(db, "SELECT key, type, value FROM prefs", true);
    sqlite3_stmt* row = select.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
      std::string key(ColumnText(row, 0));
      std::string_view type = ColumnText(row, 1);
      int kind = sqlite3_column_type(row, 2);
      auto leaveOut = [&](std::string_view why) {
        unusable->push_back(
            fmt::format("\"{}\" holds {}, {}; it reads as not set", key, Excerpt(ColumnText(row, 2)), why));
      };
      if (type == "int") {
        std::int64_t wide = sqlite3_column_int64(row, 2);
        if (kind != SQLITE_INTEGER)
          leaveOut("which is not an int");
        else if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
          leaveOut("more than an int can hold");
        else
          values[key] = static_cast<std::int32_t>(wide);
      } else if (type == "float") {
        double wide = sqlite3_column_double(row, 2);
        if (kind == SQLITE_NULL)
          values[key] = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps a NaN as NULL
        else if (kind != SQLITE_FLOAT && kind != SQLITE_INTEGER)
          leaveOut("which is not a number");
        else if (std::isfinite(wide) && std::fabs(wide) > std::numeric_limits<float>::max())
          leaveOut("more than a float can hold");
        else
          values[key] = static_cast<float>(wide);
      } else if (type == "string") {
        values[key] = std::string(ColumnText(row, 2));
      }
    }
    if (rc != SQLITE_DONE) Fail(db, rc);
    select.reset();
    if (canCreate) Exec(db, "COMMIT");
  } catch (...) {
    if (canCreate) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Why the store at path cannot be written, or "" when it can: the file when it exists, else its
// folder (where the file and its logs would be created).
std::string WhyReadOnly(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? std::string(1, '.') : parent.string();
  auto writable = [](const std::string& p) { return ::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0; };
  if (!writable(folder)) return fmt::format("its folder cannot be written: {}", SystemErrorText(errno));
  struct stat info {};
  bool isFile = ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);  // a link is never written through
  if (isFile && !writable(path)) return fmt::format("the file cannot be written: {}", SystemErrorText(errno));
  return {};
}

// Moves the file and its logs to an unused name beside it and returns that name. The log files
// must go with it: SQLite would otherwise replay them into the fresh store.
std::string MoveAside(const std::string& path) {
  const std::string stamp = Stamp();
  std::string target = fmt::format("{}.corrupt-{}", path, stamp);
  for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-journal"); ++n) {
    target = fmt::format("{}.corrupt-{}-{}", path, stamp, n);
  }
  std::error_code error;
  std::filesystem::rename(path, target, error);
  if (error) throw OpenFailure{false, "cannot move it aside: " + SystemErrorText(error.value())};
  for (const char* suffix : {"-wal", "-journal"}) {
    if (Exists(path + suffix)) std::filesystem::rename(path + suffix, target + suffix, error);
    if (error) throw OpenFailure{false, "cannot move its log aside: " + SystemErrorText(error.value())};
  }
  std::filesystem::remove(path + "-shm", error);  // an index of the log, rebuilt from it
  return target;
}

std::unique_ptr<Store> KeepInMemory(const std::string& path, std::string_view why,
                                    std::vector<StoreNotice> notices = {}) {
  Tell(LogKind::Error,
       fmt::format("Stored settings: cannot open {} ({}); settings will not be kept after this run", path, why),
       &notices);
  auto store = std::make_unique<MemoryStore>();
  store->KeepOpenNotices(std::move(notices));
  return store;
}

// The log looked at before SQLite replays it: damage (frames that check out after a bad one) is
// told, and the log is copied aside first where the folder can be written, since SQLite drops
// what follows the damage. A torn end after a kill is normal and says nothing.
void CheckLogBeside(const std::string& path, bool canWrite, std::vector<StoreNotice>& notices) {
  if (!HasLogFrames(path)) return;
  std::string log = path + "-wal";
  std::string bytes = ReadRegularFile(log);
  LogCheck check = CheckLog(bytes);
  if (!check.damaged) return;
  std::string lost = check.lostWrites > 0 ? fmt::format("{} writes from there on are lost", check.lostWrites)
                                          : std::string("nothing in it can be read");
  std::string kept = "left it as it is";
  if (canWrite) {
    std::string copy = fmt::format("{}.damaged-{}", log, Stamp());
    for (int n = 2; Exists(copy); ++n) copy = fmt::format("{}.damaged-{}-{}", log, Stamp(), n);
    try {
      WritePrivateFile(copy, bytes);
      kept = "kept a copy of it at " + copy;
    } catch (const OpenFailure& failure) {
      kept = "could not keep a copy (" + failure.message + ")";
    }
  }
  Tell(LogKind::Warning, fmt::format("Stored settings: the log {} is damaged {}: {}; {}", log, check.what, lost, kept),
       &notices);
}

// The path SQLite is given: the folder's own path with no link in it, since SQLite refuses a link
// anywhere in the name when it is told to follow none (the file's own name is looked at before).
std::string OpenName(const std::string& path) {
  std::filesystem::path p(path);
  std::string folder = p.parent_path().empty() ? std::string(".") : p.parent_path().string();
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (!resolved) return path;
  std::string name = (std::filesystem::path(resolved) / p.filename()).string();
  std::free(resolved);
  return name;
}

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
  std::vector<StoreNotice> notices;
  try {
    const std::string name = OpenName(path);
    std::string why = WhyReadOnly(path);
    // A link (or a pipe, a device) in the file's place is never followed: it is moved aside as a
    // file that is not a store is, and a fresh store started.
    if (std::string foreign = ForeignEntry(path); !foreign.empty()) {
      if (!why.empty()) return KeepInMemory(path, fmt::format("it {}, and {}", foreign, why));
      std::string aside = MoveAside(path);
      Tell(LogKind::Warning,
           fmt::format("Stored settings: {} {}; moved it to {} and started afresh", path, foreign, aside), &notices);
      auto store = std::make_unique<SqliteStore>(name);
      store->KeepOpenNotices(std::move(notices));
      return store;
    }
    std::string logFault = LogFault(path);
    if (!why.empty() || !logFault.empty()) {
      if (!Exists(path)) return KeepInMemory(path, "cannot create it: " + (why.empty() ? logFault : why));
      CheckLogBeside(path, false, notices);
      auto store = std::make_unique<SqliteStore>(name, path, why.empty() ? logFault : why, logFault.empty());
      store->KeepOpenNotices(std::move(notices));
      return store;
    }
    CheckLogBeside(path, true, notices);
    try {
      auto store = std::make_unique<SqliteStore>(name);
      store->KeepOpenNotices(std::move(notices));
      return store;
    } catch (const OpenFailure& failure) {
      if (!failure.notAStore) return KeepInMemory(path, failure.message, std::move(notices));
      std::string aside = MoveAside(path);
      Tell(LogKind::Warning,
           fmt::format("Stored settings: {} is not a valid store ({}); moved it to {} and started afresh", path,
                       failure.message, aside),
           &notices);
      auto store = std::make_unique<SqliteStore>(name);
      store->KeepOpenNotices(std::move(notices));
      return store;
    }
  } catch (const OpenFailure& failure) {
    return KeepInMemory(path, failure.message, std::move(notices));
  } catch (const std::exception& error) {
    return KeepInMemory(path, error.what(), std::move(notices));
  }
}

}  // namespace engine
