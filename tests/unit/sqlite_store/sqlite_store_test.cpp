#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/memory_use.h"
#include "platform/engine/store.h"
#include "platform/engine/store_lock.h"

namespace {

namespace fs = std::filesystem;
using engine::StoredValue;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What SQLite itself says of the file: "ok" for a sound one.
std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += values[0] ? values[0] : "";
          return 0;
        },
        &result, nullptr);
  } else {
    result = sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  return result;
}

// Takes write permission away from a file or folder, for root too (whom modes do not stop):
// there the file is made immutable. False where neither is possible.
bool MakeUnwritable(const fs::path& path) {
  if (geteuid() != 0) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    return true;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags |= FS_IMMUTABLE_FL;
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

void MakeWritable(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe left by a test is not waited on
  if (fd >= 0) {
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }
  std::error_code ignored;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ignored);
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previousSinks_ = engine::Log::SetSink(
        [this](engine::LogKind kind, std::string_view line) { lines_.emplace_back(kind, std::string(line)); });
  }
  void TearDown() override {
    engine::Log::RestoreSinks(std::move(previousSinks_));
    MakeWritable(dir_);
    for (const auto& entry : fs::directory_iterator(dir_)) MakeWritable(entry.path());
    fs::remove_all(dir_);
  }

  std::string File() const { return (dir_ / "settings.db").string(); }

  // Files beside the store whose names start with "settings.db.corrupt-".
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal")) found.push_back(entry.path());
    }
    return found;
  }

  int Count(engine::LogKind kind) const {
    int n = 0;
    for (const auto& [k, line] : lines_) n += k == kind;
    return n;
  }

  fs::path dir_;
  std::vector<std::pair<engine::LogKind, std::string>> lines_;
  std::vector<engine::LogSink> previousSinks_;
};

bool Same(const StoredValue& a, const StoredValue& b) {
  if (const float* f = std::get_if<float>(&a); f && std::isnan(*f)) {
    return std::holds_alternative<float>(b) && std::isnan(std::get<float>(b));
  }
  if (const float* f = std::get_if<float>(&a); f && *f == 0.0f) {
    return std::holds_alternative<float>(b) && std::signbit(*f) == std::signbit(std::get<float>(b)) &&
           std::get<float>(b) == 0.0f;
  }
  return a == b;
}

TEST_F(StoreTest, ValuesOfEachTypeSurviveReopening) {
  const std::vector<std::pair<std::string, StoredValue>> cases = {
      {"coinss", std::int32_t{400}},
      {"min", std::numeric_limits<std::int32_t>::min()},
      {"max", std::numeric_limits<std::int32_t>::max()},
      {"Music", 0.3f},
      {"negativeZero", -0.0f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"infinite", std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"Name", std::string("Zoë \"the digger\"")},
      {"empty", std::string()},
      {"withNul", std::string("a\0b", 3)},
      {"", std::int32_t{7}},
      {"retyped", std::string("was a float")},
  };
  {
    auto store = engine::OpenSqliteStore(File());
    store->Set("retyped", 1.5f);
    for (const auto& [key, value] : cases) store->Set(key, value);
    EXPECT_FALSE(store->Get("absent").has_value());
  }
  auto store = engine::OpenSqliteStore(File());
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    auto stored = store->Get(key);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(Same(value, *stored));
  }
  EXPECT_FALSE(store->Get("absent").has_value());
  EXPECT_FALSE(store->Get("coinsS").has_value());  // keys are case-sensitive
  EXPECT_EQ(Count(engine::LogKind::Warning) + Count(engine::LogKind::Error), 0);
}

// The memory report's figure for the store: its connection's cache, schema and statements, there
// while the store is open (SQLite's global count is off in some builds, so it is not used).
TEST_F(StoreTest, TheMemoryReportCountsTheOpenStore) {
  auto figure = [] {
    for (const engine::MemoryFigure& f : engine::MemoryUse())
      if (f.owner == "store (SQLite)") return f.bytes;
    return -1LL;
  };
  {
    auto store = engine::OpenSqliteStore(File());
    store->Set("coins", engine::StoredValue{std::int32_t{3}});
    EXPECT_GT(figure(), 1000);
  }
  EXPECT_EQ(figure(), -1);
}

TEST_F(StoreTest, UnchangedWriteLeavesTheFileAlone) {
  auto store = engine::OpenSqliteStore(File());
  store->Set("Music", 0.25f);
  store->Set("Name", std::string("Ann"));
  const fs::path wal = File() + "-wal";
  const std::string before = ReadFile(wal);
  ASSERT_FALSE(before.empty());
  for (int i = 0; i < 50; ++i) {
    store->Set("Music", 0.25f);
    store->Set("Name", std::string("Ann"));
  }
  EXPECT_EQ(ReadFile(wal), before);
  // The same check sees a changed value, and a change of type alone.
  store->Set("Music", 0.5f);
  const std::string afterChange = ReadFile(wal);
  EXPECT_NE(afterChange, before);
  store->Set("Music", std::int32_t{0});
  store->Set("Music", std::int32_t{0});
  EXPECT_NE(ReadFile(wal), afterChange);
}

TEST_F(StoreTest, InvalidFileIsMovedAsideAndAFreshStoreStarts) {
  // A valid store to damage: its table's page overwritten.
  std::string damaged;
  {
    auto store = engine::OpenSqliteStore(File());
    for (int i = 0; i < 20; ++i) store->Set("key" + std::to_string(i), std::string(40, 'x'));
  }
  damaged = ReadFile(File());
  ASSERT_GT(damaged.size(), 2048u);
  damaged.replace(1024, 1024, std::string(1024, '\x5a'));
  fs::remove(File());

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"text", "this is not a database\n"},
      {"damaged store", damaged},
      {"database of something else", ""},  // made with the command-line tool below
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [name, bytes] = cases[i];
    SCOPED_TRACE(name);
    lines_.clear();
    std::string original = bytes;
    fs::remove(File());
    if (name == "database of something else") {
      std::string command = "sqlite3 '" + File() + "' 'CREATE TABLE scores(x); INSERT INTO scores VALUES (1);'";
      if (std::system(command.c_str()) != 0) GTEST_SKIP() << "sqlite3 command-line tool not available";
      original = ReadFile(File());
    } else {
      WriteFile(File(), bytes);
    }
    {
      auto store = engine::OpenSqliteStore(File());
      EXPECT_FALSE(store->Get("key1").has_value());
      store->Set("fresh", std::int32_t{1});
    }
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].first, engine::LogKind::Warning);
    EXPECT_NE(lines_[0].second.find("is not a valid store"), std::string::npos) << lines_[0].second;
    // Every bad file kept, none overwritten, even when two share a timestamp.
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), i + 1);
    auto kept =
        std::find_if(aside.begin(), aside.end(), [&](const fs::path& path) { return ReadFile(path) == original; });
    ASSERT_NE(kept, aside.end());
    EXPECT_NE(lines_[0].second.find(kept->filename().string()), std::string::npos);
    auto reopened = engine::OpenSqliteStore(File());
    ASSERT_TRUE(reopened->Get("fresh").has_value());
    EXPECT_EQ(std::get<std::int32_t>(*reopened->Get("fresh")), 1);
    EXPECT_EQ(lines_.size(), 1u);
  }
}

TEST_F(StoreTest, UnopenablePathKeepsTheGameRunningInMemory) {
  fs::create_directory(File());  // a folder where the file should be
  auto store = engine::OpenSqliteStore(File());
  store->Set("coinss", std::int32_t{200});
  EXPECT_EQ(std::get<std::int32_t>(*store->Get("coinss")), 200);
  EXPECT_EQ(Count(engine::LogKind::Error), 1);
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(StoreTest, FilesArePrivateToTheUser) {
  // Files left by an earlier run with loose modes are made private too.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    WriteFile(File() + suffix, "");
    fs::permissions(File() + suffix, fs::perms::all);
  }
  mode_t previous = umask(0);
  auto store = engine::OpenSqliteStore(File());
  store->Set("lock1", std::int32_t{1});
  umask(previous);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(suffix);
    struct stat info {};
    ASSERT_EQ(stat((File() + suffix).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
}

TEST_F(StoreTest, AnotherProcessSeesWritesWhileTheStoreIsOpen) {
  auto store = engine::OpenSqliteStore(File());
  store->Set("coinss", std::int32_t{600});
  store->Set("Music", 0.75f);
  store->Set("Name", std::string("Ann"));
  std::string command =
      "sqlite3 '" + File() + "' \"SELECT key || '=' || type || ':' || value FROM prefs ORDER BY key\"";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  int status = pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) GTEST_SKIP() << "sqlite3 command-line tool not available";
  EXPECT_EQ(output, "Music=float:0.75\nName=string:Ann\ncoinss=int:600\n");
}

// A child writes rising values in a loop and reports each finished round over a pipe; it is
// killed at a random moment (opening or creating the store included), and the store must pass
// SQLite's integrity check and open with every key at a value that was written, no older than
// the last round reported. As many rounds as fit in about 40 seconds (10 in the build without
// threads, whose writes are the same).
TEST_F(StoreTest, KilledWriterLeavesEveryAcknowledgedWrite) {
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
#ifdef SITEWORK_STORE_SINGLE_THREADED
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);  // the threaded run does more
#else
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
#endif
  std::int32_t previousRound = 0;
  std::array<std::int32_t, 3> before{};  // each key as the last round left it (0: absent)
  int rounds = 0;
  for (; rounds < 2000 && std::chrono::steady_clock::now() < deadline; ++rounds) {
    SCOPED_TRACE("round " + std::to_string(rounds));
    if (rounds % 10 == 0) {  // now and then a first launch, killed while it creates the store
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(File() + suffix);
      before = {};
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::int32_t first = previousRound + 1;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      engine::Log::SetSink(nullptr);
      if (!freopen("/dev/null", "w", stderr)) _exit(4);
      auto store = engine::OpenSqliteStore(File());
      if (!store->openNotices().empty()) _exit(5);
      for (std::int32_t round = first; round < first + 1000000; ++round) {
        store->Set("coinss", round);
        store->Set("Music", static_cast<float>(round));
        store->Set("Name", std::to_string(round));
        if (write(fds[1], &round, sizeof round) != sizeof round) _exit(2);
      }
      _exit(3);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::int32_t round = 0;
    std::int32_t last = 0;
    while (read(fds[0], &round, sizeof round) == sizeof round) last = round;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << WEXITSTATUS(status);

    if (!fs::exists(File())) continue;  // killed before the file was made
    ASSERT_EQ(IntegrityCheck(File()), "ok");
    auto store = engine::OpenSqliteStore(File());
    ASSERT_TRUE(lines_.empty()) << lines_.front().second;
    ASSERT_TRUE(store->openNotices().empty());
    // Every key of a reported round is kept, and the round after it may have been partly
    // written; with no report, each key holds what earlier rounds left or this child's first
    // round. A key that is absent was never written.
    std::array<std::optional<std::int32_t>, 3> now;
    if (auto v = store->Get("coinss")) now[0] = std::get<std::int32_t>(*v);
    if (auto v = store->Get("Music")) now[1] = static_cast<std::int32_t>(std::get<float>(*v));
    if (auto v = store->Get("Name")) now[2] = std::stoi(std::get<std::string>(*v));
    for (std::size_t k = 0; k < now.size(); ++k) {
      SCOPED_TRACE(fmt::format("key {}: reported {}, first {}, before {}", k, last, first, before[k]));
      if (last > 0) {
        ASSERT_TRUE(now[k].has_value());
        EXPECT_TRUE(*now[k] == last || *now[k] == last + 1) << *now[k];
      } else if (!now[k]) {
        EXPECT_EQ(before[k], 0);
      } else {
        EXPECT_TRUE(*now[k] == before[k] || *now[k] == first) << *now[k];
      }
      before[k] = now[k].value_or(0);
    }
    previousRound = std::max({previousRound, last + 1, before[0], before[1], before[2]});
    if (HasFailure()) break;
  }
  EXPECT_GE(rounds, 50) << "too few rounds to mean much";
  RecordProperty("rounds", rounds);
}

// Two (here four) first launches at once on a fresh folder: each creates or finds the store in
// one transaction, so none sees another's half-made file as a foreign database, none moves a
// healthy store aside, and every launch's write is kept.
TEST_F(StoreTest, FirstLaunchesRacingOnAFreshFolderAllKeepTheirWrites) {
  constexpr int kLaunches = 4;
  for (int attempt = 0; attempt < 25; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(File() + suffix);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kLaunches; ++i) {
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(go[1]);
        engine::Log::SetSink(nullptr);
        char byte;
        if (read(go[0], &byte, 1) != 0) _exit(2);  // all start when the parent closes the pipe
        auto store = engine::OpenSqliteStore(File());
        if (!store->openNotices().empty()) _exit(5);
        store->Set("launch" + std::to_string(i), std::int32_t{i + 1});
        _exit(0);
      }
      children.push_back(child);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_TRUE(AsideFiles().empty());
    auto store = engine::OpenSqliteStore(File());
    for (int i = 0; i < kLaunches; ++i) {
      auto value = store->Get("launch" + std::to_string(i));
      ASSERT_TRUE(value.has_value()) << "launch " << i;
      EXPECT_EQ(std::get<std::int32_t>(*value), i + 1);
    }
    if (HasFailure()) break;
  }
  EXPECT_TRUE(lines_.empty());
}

// A file or folder that cannot be written still gives the game its saved progress: read as it
// is, with one warning that changes will not be kept, and left as it was.
TEST_F(StoreTest, AnUnwritableStoreIsReadAndChangesAreKeptForThisRunOnly) {
  for (const char* what : {"file", "folder"}) {
    SCOPED_TRACE(what);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    {
      auto store = engine::OpenSqliteStore(File());
      store->Set("coinss", std::int32_t{400});
      store->Set("Music", 0.5f);
    }
    const fs::path locked = std::string(what) == "file" ? fs::path(File()) : dir_;
    if (!MakeUnwritable(locked)) GTEST_SKIP() << "cannot take write permission away here";
    const std::string before = ReadFile(File());
    lines_.clear();
    {
      auto store = engine::OpenSqliteStore(File());
      ASSERT_TRUE(store->Get("coinss").has_value());
      EXPECT_EQ(std::get<std::int32_t>(*store->Get("coinss")), 400);
      EXPECT_EQ(std::get<float>(*store->Get("Music")), 0.5f);
      store->Set("coinss", std::int32_t{600});  // the game goes on with it
      EXPECT_EQ(std::get<std::int32_t>(*store->Get("coinss")), 600);
      ASSERT_EQ(lines_.size(), 1u);
      EXPECT_EQ(lines_[0].first, engine::LogKind::Warning);
      EXPECT_NE(lines_[0].second.find("can only be read"), std::string::npos) << lines_[0].second;
      EXPECT_NE(lines_[0].second.find("will not be kept"), std::string::npos) << lines_[0].second;
      ASSERT_EQ(store->openNotices().size(), 1u);
      EXPECT_EQ(store->openNotices()[0].line, lines_[0].second);
    }
    EXPECT_EQ(ReadFile(File()), before);
    MakeWritable(locked);
    auto store = engine::OpenSqliteStore(File());
    EXPECT_EQ(std::get<std::int32_t>(*store->Get("coinss")), 400);
    EXPECT_TRUE(AsideFiles().empty());
  }
}

// Checkpoints run off the writer (on their thread, or between frames without threads) and copy
// the log into the main file, which then holds the writes without its log. During a session
// the log is never restarted (its header's checkpoint count and salts stay as the first write
// made them): the restart is what a write would otherwise wait for. At open the log starts empty.
TEST_F(StoreTest, CheckpointsCopyTheLogWithoutRestartingItDuringASession) {
  auto logHeader = [this] { return ReadFile(File() + "-wal").substr(12, 12); };
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    auto store = engine::OpenSqliteStore(File());
#ifdef SITEWORK_STORE_SINGLE_THREADED
    // The build without threads starts none, and still keeps the store on disk.
    EXPECT_EQ(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()), 1);
#endif
    EXPECT_TRUE(store->openNotices().empty());
    store->Set("coinss", std::int32_t{-1});
    const std::string header = logHeader();
    ASSERT_EQ(header.size(), 12u);
    // The main file alone, as a copy without its log would read it.
    auto inMainFile = [this] {
      const fs::path copy = dir_ / "main-file-alone.db";
      fs::copy_file(File(), copy, fs::copy_options::overwrite_existing);
      auto stored = engine::OpenSqliteStore(copy.string())->Get("coinss");
      std::int32_t value = stored ? std::get<std::int32_t>(*stored) : -2;  // -2: not there yet
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
      return value;
    };
    for (std::int32_t round = 0; round < 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      // With the session's first write above, each round ends on a hundredth write, the one a
      // checkpoint is due at, so that its snapshot holds the whole round. (A checkpoint copies a
      // page only if no later frame of it is left in the log, and every write here rewrites the
      // same page: one more write after the snapshot would keep the round out of the main file.)
      for (int i = round == 0 ? 1 : 0; i < 100; ++i) {
        store->Set("coinss", std::int32_t{round * 100 + i});
        store->BetweenFrames();
      }
      // A checkpoint is due every 100 writes: one of this round's writes reaches the main file.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      std::int32_t found = inMainFile();
      while (found < round * 100 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        found = inMainFile();
      }
      EXPECT_GE(found, round * 100);
      EXPECT_EQ(logHeader(), header) << "the log was restarted";
    }
    store.reset();
    EXPECT_EQ(IntegrityCheck(File()), "ok");
    EXPECT_TRUE(!fs::exists(File() + "-wal") || fs::file_size(File() + "-wal") == 0) << "a closed store leaves no log";
  }
  EXPECT_TRUE(lines_.empty());
}

// One session per data folder: a second lock on the folder is refused while the first is held,
// and free again once it is released (as the system does when a session ends, however it ends).
TEST_F(StoreTest, TheDataFolderIsLockedForOneSession) {
  using State = engine::DataFolderLockResult::State;
  auto first = engine::LockDataFolder(dir_.string());
  ASSERT_EQ(first.state, State::Held) << first.why;
  auto second = engine::LockDataFolder(dir_.string());
  EXPECT_EQ(second.state, State::HeldElsewhere);
  EXPECT_NE(second.why.find("another sitework is using the data folder"), std::string::npos) << second.why;
  EXPECT_EQ(second.lock, nullptr);
  struct stat info {};
  ASSERT_EQ(stat((dir_ / engine::kDataFolderLockName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  first.lock.reset();
  EXPECT_EQ(engine::LockDataFolder(dir_.string()).state, State::Held);
  // A lock file that is a link elsewhere is not followed.
  fs::path other = dir_ / "other";
  fs::create_directory(other);
  fs::create_symlink(dir_ / "elsewhere", other / engine::kDataFolderLockName);
  auto linked = engine::LockDataFolder(other.string());
  EXPECT_EQ(linked.state, State::NoLock);
  EXPECT_FALSE(linked.why.empty());
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
}

}  // namespace

// The files of a store as a killed session leaves them: the values written into a live store, its
// file and log copied while it is open (the log not yet copied into the file), at File().
class SurroundingsTest : public StoreTest {
 protected:
  void LeaveKilledSession(const std::vector<std::int32_t>& coins) {
    const fs::path live = dir_ / "live";
    fs::create_directory(live);
    {
      auto store = engine::OpenSqliteStore((live / "settings.db").string());
      for (std::int32_t value : coins) store->Set("coinss", value);
      for (const char* suffix : {"", "-wal"})
        fs::copy_file(live / (std::string("settings.db") + suffix), File() + suffix);
    }
    fs::remove_all(live);
    lines_.clear();
  }
  // A folder beside the data folder, for what links lead out to.
  fs::path Outside() {
    fs::path outside = dir_.string() + "-outside";
    fs::create_directories(outside);
    return outside;
  }
  void TearDown() override {
    fs::remove_all(dir_.string() + "-outside");
    StoreTest::TearDown();
  }
  std::int32_t Coins(engine::Store& store) {
    auto value = store.Get("coinss");
    return value ? std::get<std::int32_t>(*value) : -1;
  }
};

// A link in the store's place is never followed (nothing outside is changed, made or used), nor
// is a pipe waited on: each is moved aside as a file that is not a store is, a fresh store starts
// and the player is told what stood there.
TEST_F(SurroundingsTest, ALinkOrPipeInTheStoresPlaceIsMovedAsideUnfollowed) {
  const fs::path outside = Outside();
  {
    auto other = engine::OpenSqliteStore((outside / "other.db").string());
    other->Set("coinss", std::int32_t{9000});
  }
  fs::permissions(outside / "other.db", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string otherBytes = ReadFile(outside / "other.db");
  const struct {
    const char* name;
    std::function<void()> make;
    std::string told;
  } cases[] = {
      {"link to another store", [&] { fs::create_symlink(outside / "other.db", File()); },
       "is a link to " + (outside / "other.db").string() + ", not a file"},
      {"link to nothing", [&] { fs::create_symlink(outside / "missing.db", File()); }, "is a link to"},
      {"pipe", [&] { ASSERT_EQ(mkfifo(File().c_str(), 0600), 0); }, "is a pipe, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    lines_.clear();
    c.make();
    {
      auto store = engine::OpenSqliteStore(File());
      EXPECT_EQ(Coins(*store), -1);
      store->Set("coinss", std::int32_t{5});
      ASSERT_EQ(lines_.size(), 1u);
      EXPECT_EQ(lines_[0].first, engine::LogKind::Warning);
      EXPECT_NE(lines_[0].second.find(c.told), std::string::npos) << lines_[0].second;
      EXPECT_NE(lines_[0].second.find("moved it to"), std::string::npos) << lines_[0].second;
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
    EXPECT_EQ(Coins(*engine::OpenSqliteStore(File())), 5);
    ASSERT_EQ(AsideFiles().size(), 1u);
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(AsideFiles()[0])));  // the link or pipe itself
    EXPECT_EQ(ReadFile(outside / "other.db"), otherBytes);
    EXPECT_EQ(fs::status(outside / "other.db").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(fs::exists(outside / "missing.db"));
  }
}

// A log or log index that is not a regular file is never opened (SQLite would follow a link): the
// store is read as it stands, with its log where that is a file, and nothing is kept after the run.
TEST_F(SurroundingsTest, ALogThatIsNotAFileLeavesTheStoreReadOnly) {
  const fs::path outside = Outside();
  WriteFile(outside / "target", "left alone");
  const struct {
    const char* name;
    bool logFrames;  // the progress is in the log, beside the odd index
    std::function<void()> make;
    const char* told;
  } cases[] = {
      {"log a folder", false, [&] { fs::create_directory(File() + "-wal"); }, "settings.db-wal is a folder"},
      {"index a link", true, [&] { fs::create_symlink(outside / "target", File() + "-shm"); },
       "settings.db-shm is a link"},
      {"index a link to nothing", true, [&] { fs::create_symlink(outside / "missing", File() + "-shm"); },
       "settings.db-shm is a link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    if (c.logFrames) {
      LeaveKilledSession({250, 555});
    } else {
      engine::OpenSqliteStore(File())->Set("coinss", std::int32_t{555});
      lines_.clear();
    }
    c.make();
    {
      auto store = engine::OpenSqliteStore(File());
      EXPECT_EQ(Coins(*store), 555);
      store->Set("coinss", std::int32_t{600});
      EXPECT_EQ(Coins(*store), 600);
      ASSERT_EQ(lines_.size(), 1u);
      EXPECT_NE(lines_[0].second.find(c.told), std::string::npos) << lines_[0].second;
      EXPECT_NE(lines_[0].second.find("will not be kept"), std::string::npos) << lines_[0].second;
    }
    EXPECT_EQ(ReadFile(outside / "target"), "left alone");
    EXPECT_FALSE(fs::exists(outside / "missing"));
  }
}

// In a folder that cannot be written, a log without its index is still read: the latest progress
// is there, not only what the file held before it.
TEST_F(SurroundingsTest, AReadOnlyFolderWithALogReadsTheLogToo) {
  LeaveKilledSession({250, 555});
  ASSERT_FALSE(fs::exists(File() + "-shm"));
  if (!MakeUnwritable(dir_)) GTEST_SKIP() << "cannot take write permission away here";
  auto store = engine::OpenSqliteStore(File());
  EXPECT_EQ(Coins(*store), 555);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].second.find("the saved progress is there"), std::string::npos) << lines_[0].second;
}

// Frames that check out after a bad one are damage: told, with a copy of the log kept. A torn end,
// as a kill in the middle of a write leaves, is normal and says nothing.
TEST_F(SurroundingsTest, ADamagedLogIsToldAndKeptATornEndIsNot) {
  const struct {
    const char* name;
    std::function<void(std::string&)> harm;
    const char* told;  // nullptr: nothing to tell
  } cases[] = {
      {"torn end", [](std::string& log) { log.resize(log.size() - 300); }, nullptr},
      {"16 bytes of the first frame overwritten",
       [](std::string& log) { log.replace(40, 16, std::string(16, '\x7f')); },
       "damaged at frame 1 of 3: 3 writes from there on are lost"},
      {"random bytes",
       [](std::string& log) {
         std::mt19937 random(7);
         for (char& byte : log) byte = static_cast<char>(random());
       },
       "damaged in its header: nothing in it can be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    LeaveKilledSession({1, 2, 3});
    std::string log = ReadFile(File() + "-wal");
    ASSERT_EQ(log.size(), 32u + 3 * (24 + 1024)) << "three writes, a frame each";
    c.harm(log);
    WriteFile(File() + "-wal", log);
    auto store = engine::OpenSqliteStore(File());
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().starts_with("settings.db-wal.damaged-")) copies.push_back(entry.path());
    if (!c.told) {
      EXPECT_TRUE(lines_.empty());
      EXPECT_EQ(Coins(*store), 2);
      EXPECT_TRUE(copies.empty());
      continue;
    }
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].first, engine::LogKind::Warning);
    EXPECT_NE(lines_[0].second.find(c.told), std::string::npos) << lines_[0].second;
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), log);
    EXPECT_NE(lines_[0].second.find(copies[0].string()), std::string::npos) << lines_[0].second;
  }
}

// A stored value the game's types cannot hold (written by another program) reads as not set, and
// says so, rather than as a wrapped or infinite number.
TEST_F(SurroundingsTest, StoredValuesOutOfRangeReadAsNotSetAndAreTold) {
  {
    auto store = engine::OpenSqliteStore(File());
    store->Set("coinss", std::int32_t{1});
    store->Set("Music", 0.5f);
    store->Set("level", std::int32_t{2});
    store->Set("ok", std::int32_t{3});
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE prefs SET value = 99999999999 WHERE key = 'coinss';"
                         "UPDATE prefs SET value = 1e300 WHERE key = 'Music';"
                         "UPDATE prefs SET value = 'two' WHERE key = 'level';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto store = engine::OpenSqliteStore(File());
  EXPECT_FALSE(store->Get("coinss").has_value());
  EXPECT_FALSE(store->Get("Music").has_value());
  EXPECT_FALSE(store->Get("level").has_value());
  EXPECT_EQ(std::get<std::int32_t>(*store->Get("ok")), 3);
  std::string told;
  for (const auto& [kind, line] : lines_) told += line + "\n";
  EXPECT_EQ(lines_.size(), 3u) << told;
  for (const char* expected :
       {"\"coinss\" holds 99999999999, more than an int can hold",
        "\"Music\" holds 1.0e+300, more than a float can hold", "\"level\" holds two, which is not an int"})
    EXPECT_NE(told.find(expected), std::string::npos) << told;
}
