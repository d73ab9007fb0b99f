// Stored settings on SQLite. Each write is one autocommit transaction in write-ahead-log mode
// with synchronous=NORMAL: once it returns, the change is in the operating system's hands, so a
// killed process loses nothing, and a power loss may drop the last writes but leaves a
// consistent file. Checkpoints run on a thread of their own with a connection of their own, so a
// write on the frame thread never copies pages into the main file nor waits for it to sync.
// The whole table is held in memory: reads never reach SQLite, and a write of the value
// already stored is dropped before it does.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "log.h"
#include "std_compat.h"
#include "store.h"

namespace engine {
namespace {

// Marks a database as one of our stores ("SWST"); a database without it is someone else's.
constexpr int kApplicationId = 0x53575354;

// Writes between checkpoints. A checkpoint that catches up with the log makes the next write
// start the log afresh, which costs that one write a sync of the log's header; spacing
// checkpoints this far apart keeps such writes out of the 99th percentile.
constexpr std::uint32_t kCheckpointEvery = 1000;
// A log this long (in pages) means writes arrive too fast for passive checkpoints ever to catch
// up; a restarting one then holds writers back for a few milliseconds so the file stays bounded.
constexpr int kMaxLogPages = 20000;

constexpr char kCreateSchema[] =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    "  value) WITHOUT ROWID;"
    "PRAGMA application_id = 1398231892;"
    "COMMIT;";
static_assert(kApplicationId == 1398231892);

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

// The busy handler of both connections. What holds the writer back is a restarting checkpoint
// (or another process), over within milliseconds, and the checkpoint in turn waits out the
// writer's brief transactions; short naps keep both waits close to that, where the default
// handler's growing ones would oversleep by tens of milliseconds. Gives up after about 2 s.
int WaitBriefly(void*, int attempt) {
  if (attempt >= 10000) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  return 1;
}

// Runs passive checkpoints on its own connection when the writer has added enough to the log,
// and once at start for whatever an earlier run that was killed left there.
class Checkpointer {
 public:
  explicit Checkpointer(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}

  ~Checkpointer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  // Called after each write on the writer's thread; wakes the checkpointer every so often.
  void Wrote() {
    if (++writes_ % kCheckpointEvery != 0) return;
    {
      std::lock_guard lock(mutex_);
      due_ = true;
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    // Without a checkpointer the log grows until the store is closed; writes stay safe.
    if (rc != SQLITE_OK) return;
    sqlite3_busy_handler(db.get(), WaitBriefly, nullptr);
    // A connection only finds the log on its first read; until then a checkpoint does nothing.
    if (sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    while (true) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || due_; });
        if (stop_) return;
        due_ = false;
      }
      int logPages = 0;
      int copied = 0;
      rc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
      if (rc == SQLITE_OK && logPages > kMaxLogPages) {
        sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
      }
    }
  }

  std::string path_;
  std::atomic<std::uint32_t> writes_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool due_ = true;
  std::thread thread_;  // last: starts once the members above exist
};

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const std::string& path) {
    CreatePrivateFile(path);
    sqlite3* raw = nullptr;
    // Not SQLITE_OPEN_CREATE: the file exists by now with our mode, and the log files take it over.
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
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
    int applicationId = std::stoi(QueryText(db, "PRAGMA application_id"));
    if (applicationId == 0 && QueryText(db, "SELECT count(*) FROM sqlite_master") == "0") {
      Exec(db, kCreateSchema);
    } else if (applicationId != kApplicationId) {
      throw OpenFailure{true, "a database of something else"};
    }
    Load();
    if (QueryText(db, "PRAGMA journal_mode = WAL") != "wal") {
      throw OpenFailure{false, "write-ahead logging is not available"};
    }
    Exec(db, "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0");
    upsert_ = Prepare(db, kUpsert, true);
    checkpointer_ = std::make_unique<Checkpointer>(path);
  }

  ~SqliteStore() override {
    // The checkpointer's connection goes first, so that closing ours (the last one) folds the
    // log into the main file and removes it.
    checkpointer_.reset();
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
    bool written = Write(key, value);
    if (it == values_.end()) {
      it = values_.emplace(std::string(key), value).first;
    } else {
      it->second = value;
    }
    // The game goes on with the value it wrote; the next write of that key tries the disk again.
    if (written) {
      if (!unsaved_.empty()) unsaved_.erase(it->first);
      checkpointer_->Wrote();
    } else {
      unsaved_.insert(it->first);
    }
  }

 private:
  static void CreatePrivateFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw OpenFailure{false, std::strerror(errno)};
    ::close(fd);
  }

  void Load() {
    Statement select = Prepare(db_.get(), "SELECT key, type, value FROM prefs", true);
    sqlite3_stmt* row = select.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
      std::string key(ColumnText(row, 0));
      std::string_view type = ColumnText(row, 1);
      if (type == "int") {
        values_[key] = static_cast<std::int32_t>(sqlite3_column_int(row, 2));
      } else if (type == "float") {
        // SQLite keeps a NaN as NULL.
        values_[key] = sqlite3_column_type(row, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                  : static_cast<float>(sqlite3_column_double(row, 2));
      } else if (type == "string") {
        values_[key] = std::string(ColumnText(row, 2));
      }
    }
    if (rc != SQLITE_DONE) Fail(db_.get(), rc);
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
    Log::Error(fmt::format("Stored settings: could not write \"{}\": {}", key, sqlite3_errmsg(db_.get())));
    return false;
  }

  Db db_;
  Statement upsert_;
  std::unique_ptr<Checkpointer> checkpointer_;
  mutable std::mutex mutex_;
  std::map<std::string, StoredValue, std::less<>> values_;
  std::set<std::string, std::less<>> unsaved_;  // keys whose last write did not reach the disk
};

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Moves the file and its logs to an unused name beside it and returns that name. The log files
// must go with it: SQLite would otherwise replay them into the fresh store.
std::string MoveAside(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string target = fmt::format("{}.corrupt-{}", path, stamp);
  for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-journal"); ++n) {
    target = fmt::format("{}.corrupt-{}-{}", path, stamp, n);
  }
  std::error_code error;
  std::filesystem::rename(path, target, error);
  if (error) throw OpenFailure{false, "cannot move it aside: " + error.message()};
  for (const char* suffix : {"-wal", "-journal"}) {
    if (Exists(path + suffix)) std::filesystem::rename(path + suffix, target + suffix, error);
    if (error) throw OpenFailure{false, "cannot move its log aside: " + error.message()};
  }
  std::filesystem::remove(path + "-shm", error);  // an index of the log, rebuilt from it
  return target;
}

std::unique_ptr<Store> KeepInMemory(const std::string& path, std::string_view why) {
  Log::Error(fmt::format("Stored settings: cannot open {} ({}); settings will not be kept after this run", path, why));
  return std::make_unique<MemoryStore>();
}

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
  try {
    try {
      return std::make_unique<SqliteStore>(path);
    } catch (const OpenFailure& failure) {
      if (!failure.notAStore) return KeepInMemory(path, failure.message);
      std::string aside = MoveAside(path);
      Log::Warning(fmt::format("Stored settings: {} is not a valid store ({}); moved it to {} and started afresh", path,
                               failure.message, aside));
      return std::make_unique<SqliteStore>(path);
    }
  } catch (const OpenFailure& failure) {
    return KeepInMemory(path, failure.message);
  } catch (const std::exception& error) {
    return KeepInMemory(path, error.what());
  }
}

}  // namespace engine
