/*
 * Drives a key/value store backed by an SQLite file through Set and Get, and checks what reaches
 * the disk, what a later opening reads back and what gets logged. Each test works in its own
 * temporary directory, and a log sink collects the lines that assertions look at. Closing matters:
 * tests that reopen the same path first let the earlier store object go out of scope, or kill the
 * process that holds it. Two tests also use the sqlite3 command-line tool and are skipped without
 * it.
 */
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/store.h"

namespace {

namespace fs = std::filesystem;
using engine::StoredValue;

// A file that cannot be opened reads as an empty string, so a caller comparing two reads must
// first make sure one of them is not empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next line opens it.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and afterwards the string
    // holds the real directory name.
    std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The sink captures this, so it must be gone before the fixture is destroyed; TearDown puts
    // the previous sinks back.
    previousSinks_ = engine::Log::SetSink(
        [this](engine::LogKind kind, std::string_view line) { lines_.emplace_back(kind, std::string(line)); });
  }
  void TearDown() override {
    engine::Log::RestoreSinks(std::move(previousSinks_));
    fs::remove_all(dir_);
  }

  std::string File() const { return (dir_ / "settings.db").string(); }

  // Files beside the store whose names start with "settings.db.corrupt-".
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      // The write-ahead log moved along with a bad store is skipped, so that each bad store counts
      // once.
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

// Plain variant equality fails for two cases: NaN never equals itself, and -0.0f equals 0.0f,
// which would hide a lost sign. Both are handled first; for other values == compares the held type
// as well as the value.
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
  // "withNul" passes a length of 3 because a plain literal would end at the NUL, and "retyped" is
  // first written as a float, so the later string must replace the type too.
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
    // The inner scope closes this store, so the checks below read from a second one opened on the
    // same file.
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

TEST_F(StoreTest, UnchangedWriteLeavesTheFileAlone) {
  auto store = engine::OpenSqliteStore(File());
  store->Set("Music", 0.25f);
  store->Set("Name", std::string("Ann"));
  const fs::path wal = File() + "-wal";
  const std::string before = ReadFile(wal);
  // A missing log reads as empty, and then the comparison after the loop would pass without
  // proving anything.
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
  // Overwrites bytes 1024 to 2047 only. The SQLite header at the start of the file survives, so
  // the damage lies in the content and not in the file's signature.
  damaged.replace(1024, 1024, std::string(1024, '\x5a'));
  fs::remove(File());

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"text", "this is not a database\n"},
      {"damaged store", damaged},
      {"database of something else", ""},  // made with the command-line tool below
  };
  // The directory is not emptied between cases, so the files moved aside add up: after case i
  // there must be i + 1 of them.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [name, bytes] = cases[i];
    SCOPED_TRACE(name);
    lines_.clear();
    std::string original = bytes;
    fs::remove(File());
    if (name == "database of something else") {
      std::string command = "sqlite3 '" + File() + "' 'CREATE TABLE scores(x); INSERT INTO scores VALUES (1);'";
      // Skipping leaves the whole test, which costs nothing else because this case is last in the
      // list.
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
    // The name given to the moved file is not known beforehand, so it is found by its bytes; the
    // warning must then mention that very name.
    auto kept =
        std::find_if(aside.begin(), aside.end(), [&](const fs::path& path) { return ReadFile(path) == original; });
    ASSERT_NE(kept, aside.end());
    EXPECT_NE(lines_[0].second.find(kept->filename().string()), std::string::npos);
    auto reopened = engine::OpenSqliteStore(File());
    ASSERT_TRUE(reopened->Get("fresh").has_value());
    EXPECT_EQ(std::get<std::int32_t>(*reopened->Get("fresh")), 1);
    // Still one line after reopening: the replacement file is accepted as a valid store.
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
  // Under umask 022 a file created with the usual 0666 would end up 0644, so 0600 shows that the
  // store itself narrows the mode. The umask belongs to the whole process and is put back before
  // an assertion can return early.
  mode_t previous = umask(022);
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
  // 127 is the shell's exit status for a command it cannot find.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) GTEST_SKIP() << "sqlite3 command-line tool not available";
  // SQLite's default text order is bytewise, so capitals sort first and "coinss" comes last.
  EXPECT_EQ(output, "Music=float:0.75\nName=string:Ann\ncoinss=int:600\n");
}

// A child writes rising values in a loop and reports each finished round over a pipe; it is
// killed at a random moment, and the store must open with every key at a value that was written,
// no older than the last round reported.
TEST_F(StoreTest, KilledWriterLeavesEveryAcknowledgedWrite) {
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::int32_t previousRound = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Rounds keep rising over the attempts, so a value left by an earlier child cannot pass for a
    // new one.
    const std::int32_t first = previousRound + 1;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      engine::Log::SetSink(nullptr);
      auto store = engine::OpenSqliteStore(File());
      for (std::int32_t round = first; round < first + 1000000; ++round) {
        store->Set("coinss", round);
        store->Set("Music", static_cast<float>(round));
        store->Set("Name", std::to_string(round));
        // Reported only after all three Set calls returned. _exit ends the child without running
        // the exit handlers it copied from the test process.
        if (write(fds[1], &round, sizeof round) != sizeof round) _exit(2);
      }
      _exit(3);
    }
    // With the parent's copy of the write end closed, read returns 0 once the child is dead;
    // otherwise the draining loop below would wait forever.
    close(fds[1]);
    std::int32_t last = 0;
    std::int32_t round = 0;
    // Wait for some rounds (across several checkpoints), then kill after a random delay.
    const std::int32_t wanted = first + std::uniform_int_distribution<std::int32_t>(50, 3000)(random);
    while (last < wanted && read(fds[0], &round, sizeof round) == sizeof round) last = round;
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(fds[0], &round, sizeof round) == sizeof round) last = round;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
    ASSERT_GE(last, first);

    auto store = engine::OpenSqliteStore(File());
    ASSERT_TRUE(lines_.empty()) << lines_.front().second;
    auto coins = store->Get("coinss");
    auto music = store->Get("Music");
    auto name = store->Get("Name");
    ASSERT_TRUE(coins && music && name);
    // The round after the last one reported may have been partly written.
    const std::int32_t stored = std::get<std::int32_t>(*coins);
    // If the last report was 120, the child may have died inside round 121, leaving "coinss" at
    // 121 and "Music" at 120, so each key is judged on its own.
    EXPECT_TRUE(stored == last || stored == last + 1) << stored << " vs last reported " << last;
    const float storedMusic = std::get<float>(*music);
    EXPECT_TRUE(storedMusic == static_cast<float>(last) || storedMusic == static_cast<float>(last + 1)) << storedMusic;
    const std::string& storedName = std::get<std::string>(*name);
    EXPECT_TRUE(storedName == std::to_string(last) || storedName == std::to_string(last + 1)) << storedName;
    // After a last report of 120 this becomes 121, and the next child starts at 122, clear of the
    // half-written round.
    previousRound = last + 1;  // the next child's values all differ from these
  }
}

}  // namespace
