// The sitework program as a process: exit statuses, stdout and stderr, the data folder, and
// byte-identical output from two runs of the same scenario.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/engine/store_lock.h"

namespace {

namespace fs = std::filesystem;

// Starts the built sitework binary through the shell and checks what a caller can observe: the
// exit status, the captured stdout and stderr, and the files left behind. Each test owns a scratch
// directory, where Write puts the inputs and Sitework redirects the output before reading it back
// into a Result. Files from one call stay on disk for the next call in the same test, which the
// tests of stored settings and of locking depend on. In these cases 0 is a completed run, 1 a
// failed expectation, and 2 a run that was refused or could not write its records.
struct Result {
  // Stays -1 unless the shell exited normally, so it cannot be confused with a real exit status,
  // which lies between 0 and 255.
  int status = -1;
  std::string out, err;
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name does
    // the same for tests within one process.
    dir_ = fs::temp_directory_path() / ("sitework-program-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused and a crashed run skips TearDown, so an old folder of the same name
    // may still be there.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Runs after a failed ASSERT too, so the captured files are gone afterwards; an expectation has
  // to stream whatever is needed to explain its failure.
  void TearDown() override { fs::remove_all(dir_); }

  // Folders in the name must already exist: the stream does not create them, and a failed open is
  // not reported here.
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path path = dir_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so a process
    // started next reads the complete file.
    std::ofstream(path) << text;
    return path;
  }

  // A missing file and an empty one both give an empty string, so comparing with "" does not prove
  // that the file exists.
  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs sitework with these arguments (shell-quoted by the caller), without a display.
  Result Sitework(const std::string& args) {
    // A hanging program is ended after 60 seconds and shows up as a wrong status instead of
    // blocking the suite. Paths sit in single quotes, so they must not contain one themselves.
    // Both output files are truncated by every call, which is why Result keeps copies.
    std::string command = "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY '" SITEWORK_BINARY "' " + args + " >'" +
                          (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    int raw = std::system(command.c_str());
    Result result;
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512. A failed start or a shell ended by a signal leaves -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = Slurp(dir_ / "out");
    result.err = Slurp(dir_ / "err");
    return result;
  }

  std::string Scenes() const { return "--scenes '" SITEWORK_SOURCE_DIR "/tests/scenes/runner'"; }
  // Calls that omit the name share one folder within a test; another name gives a run a folder of
  // its own.
  std::string Data(const std::string& name = "data") const { return "--data-dir '" + (dir_ / name).string() + "'"; }

  fs::path dir_;
};

TEST_F(Program, TwoRunsOfTheSameScenarioPrintTheSameBytes) {
  std::string scenario = "'" SITEWORK_SOURCE_DIR "/tests/scenarios/runner/time.scn'";
  // The runs get separate folders so that the second cannot start from settings the first one
  // stored.
  Result first = Sitework("--scenario " + scenario + " " + Scenes() + " " + Data("one") + " --seed 5");
  Result second = Sitework("--scenario " + scenario + " " + Scenes() + " " + Data("two") + " --seed 5");
  EXPECT_EQ(first.status, 0) << first.err;
  // Two empty outputs would also be equal, so the comparison below needs this check to mean
  // anything.
  EXPECT_FALSE(first.out.empty());
  EXPECT_EQ(first.out, second.out);
}

// A bad scenario or scene file stops the program before it touches the data folder: a fresh one
// is not created, and a damaged store in an existing one is not moved aside (nor said to be).
TEST_F(Program, ABadScenarioOrSceneExitsTwoBeforeTouchingTheDataFolder) {
  fs::path scenario = Write("bad.scn", "frames 1\nprint scene\nwait 1\nexpect scene ==\n");
  fs::path good = Write("good.scn", "frames 1\n");
  fs::create_directories(dir_ / "bad-scenes");
  Write("bad-scenes/build.json", "{\"scenes\": [1]}\n");
  const struct {
    std::string args, err;
  } cases[] = {
      {"--scenario '" + scenario.string() + "' " + Scenes(),
       "sitework: " + scenario.string() + ":4: missing value to compare with after ==\n"},
      {"--scenario '" + good.string() + "' --scenes '" + (dir_ / "bad-scenes").string() + "'",
       "sitework: " + (dir_ / "bad-scenes").string() +
           "/build.json:1: /scenes/0: a scene name is a text, got number\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove_all(dir_ / "fresh");
    Result fresh = Sitework(c.args + " " + Data("fresh"));
    EXPECT_EQ(fresh.status, 2);
    EXPECT_EQ(fresh.out, "");
    EXPECT_EQ(fresh.err, c.err);
    EXPECT_FALSE(fs::exists(dir_ / "fresh")) << "nothing is written for a run that never starts";

    fs::remove_all(dir_ / "damaged");
    fs::create_directories(dir_ / "damaged");
    Write("damaged/settings.db", "not a store");
    Result damaged = Sitework(c.args + " " + Data("damaged"));
    EXPECT_EQ(damaged.status, 2);
    EXPECT_EQ(damaged.err, c.err);
    // Comparing the whole listing catches a store that was moved aside as well as any extra file
    // the refused run might leave in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "damaged")) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"settings.db"});
    EXPECT_EQ(Slurp(dir_ / "damaged" / "settings.db"), "not a store");
  }
}

TEST_F(Program, ExitStatusesFollowTheRun) {
  fs::path pass = Write("pass.scn", "frames 1\nexpect scene == RunnerMain\n");
  fs::path fail = Write("fail.scn", "frames 1\nexpect scene == Elsewhere\n");
  EXPECT_EQ(Sitework("--scenario '" + pass.string() + "' " + Scenes() + " " + Data()).status, 0);
  Result failed = Sitework("--scenario '" + fail.string() + "' " + Scenes() + " " + Data());
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("0.000 fail line 2: scene: expected Elsewhere, got RunnerMain\n"), std::string::npos);
}

TEST_F(Program, StoredSettingsOutliveTheRunInAPrivateDataFolder) {
  fs::path write = Write("write.scn", "store int coinss 75\nframes 1\n");
  fs::path read = Write("read.scn", "frames 1\nexpect pref int coinss == 75\n");
  // The parent folder does not exist either, so the program has to create both levels.
  std::string data = "--data-dir '" + (dir_ / "nested" / "sitework").string() + "'";
  ASSERT_EQ(Sitework("--scenario '" + write.string() + "' " + Scenes() + " " + data).status, 0);
  Result again = Sitework("--scenario '" + read.string() + "' " + Scenes() + " " + data);
  EXPECT_EQ(again.status, 0) << again.out;
  struct stat info {};
  ASSERT_EQ(stat((dir_ / "nested" / "sitework").c_str(), &info), 0);
  // The mask drops the file type bits: a folder with mode 040700 gives 0700, access for its owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(dir_ / "nested" / "sitework" / "settings.db"));
}

TEST_F(Program, RecordsThatCannotBeWrittenAreNotASuccess) {
  // Each write to /dev/full fails with "No space left on device", which imitates a full disk
  // without filling one.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::path pass = Write("pass.scn", "frames 1\nprint scene\n");
  // Assembled by hand because Sitework always sends stdout to a file in the scratch directory.
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" SITEWORK_BINARY "' --scenario '" + pass.string() + "' " +
                        Scenes() + " " + Data() + " >/dev/full 2>'" + (dir_ / "err").string() + "'";
  int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_EQ(Slurp(dir_ / "err"), "sitework: cannot write the records to stdout (No space left on device)\n");
}

// The store is opened before the run's records begin: what it says then still reaches stderr,
// and the records, where `logged` sees it.
TEST_F(Program, WhatTheStoreSaysAtStartReachesStderrAndTheRecords) {
  fs::create_directories(dir_ / "data" / "settings.db");  // a folder where the file should be
  const std::string line = "Stored settings: cannot open " + (dir_ / "data" / "settings.db").string() +
                           " (Is a directory); settings will not be kept after this run";
  // The message contains blanks, so it is quoted to stay one argument. Saying it twice, or not at
  // all, would fail the comparison and turn the exit status into 1.
  fs::path scenario = Write("s.scn", "frames 1\nexpect logcount \"" + line + "\" == 1\n");
  Result result = Sitework("--scenario '" + scenario.string() + "' " + Scenes() + " " + Data());
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "sitework: " + line + "\n");
  EXPECT_NE(result.out.find("0.000 error " + line + "\n"), std::string::npos) << result.out;
}

// Bad input files and numbers: exit 2 at once with one line naming the file (and the line), in
// our words. Special files would otherwise block forever or grow without end.
TEST_F(Program, BadInputFilesAndNumbersAreRefusedInOneLine) {
  const std::string dir = dir_.string();
  // No process opens the other end of the pipe, so an ordinary open for reading would wait until
  // the timeout.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directories(dir_ / "fifo-scenes");
  ASSERT_EQ(mkfifo((dir_ / "fifo-scenes" / "build.json").c_str(), 0600), 0);
  Write("ok.scn", "frames 1\n");
  // 4294967297 is 2^32 + 1 and would become a harmless looking 1 if it were cut to 32 bits.
  Write("big-code.json", "{\n  \"formats\": {\n    \"banner\": {\"errorCode\": 4294967297}\n  }\n}\n");
  Write("huge.json", "{\n  \"formats\": {\n    \"banner\": {\"after\": 1e400}\n  }\n}\n");
  // 1e39 fits a double but exceeds the largest float, about 3.4e38, so a range check on the double
  // alone would let it through.
  Write("float.scn", "# a float beyond a float\nstore float k 1e39\nframes 1\n");
  Write("long.scn", "frames 1\n" + std::string(200000, 'y') + "\n");
  // The explicit length is needed because a plain literal would end at the NUL; the first 16
  // characters include it.
  Write("control.scn", std::string("frames 1\nwa\x1bit\0 1\n", 16));
  Write("bom.scn", "frames 1\n\xEF\xBB\xBFwait 1\n");
  std::ofstream(dir_ / "large.scn").close();
  // One byte above the limit: 16 << 20 is 16777216, so the file has 16777217 bytes.
  fs::resize_file(dir_ / "large.scn", (16u << 20) + 1);
  const std::string ok = "--scenario '" + dir + "/ok.scn' ";
  const struct {
    std::string args, err;
  } cases[] = {
      {"--scenario /dev/zero", "sitework: /dev/zero: is a device, not a regular file\n"},
      {"--scenario '" + dir + "/fifo'", "sitework: " + dir + "/fifo: is a pipe, not a regular file\n"},
      {"--scenario '" + dir + "/large.scn'",
       "sitework: " + dir + "/large.scn: is larger than 16 MB, the most it may be\n"},
      {ok + "--ads /dev/zero", "sitework: /dev/zero: is a device, not a regular file\n"},
      {ok + "--ads '" + dir + "/fifo'", "sitework: " + dir + "/fifo: is a pipe, not a regular file\n"},
      {ok + "--ads '" + dir + "'", "sitework: " + dir + ": is a folder, not a file\n"},
      {ok + "--scenes '" + dir + "/fifo-scenes'",
       "sitework: " + dir + "/fifo-scenes/build.json: is a pipe, not a regular file\n"},
      {ok + "--ads '" + dir + "/big-code.json'", "sitework: " + dir +
                                                     "/big-code.json:3: formats.banner.errorCode: expected a whole "
                                                     "number from -2147483648 to 2147483647\n"},
      {ok + "--ads '" + dir + "/huge.json'", "sitework: " + dir + "/huge.json:3: the number 1e400 is out of range\n"},
      {"--scenario '" + dir + "/float.scn'",
       "sitework: " + dir + "/float.scn:2: the value must be a number from -3.4e38 to 3.4e38, got \"1e39\"\n"},
      {ok + "--fps 30 --fps=60", "sitework: --fps is given twice\n"},
      {ok + "--scenario '" + dir + "/ok.scn'", "sitework: --scenario is given twice\n"},
      {"--headless --headless", "sitework: --headless is given twice\n"},
      {"--scenario '" + dir + "/long.scn'",
       "sitework: " + dir + "/long.scn:2: unknown command \"" + std::string(60, 'y') + "...\"\n"},
      {"--scenario '" + dir + "/control.scn'",
       "sitework: " + dir + "/control.scn:2: the line holds a control character\n"},
      {"--scenario '" + dir + "/bom.scn'",
       "sitework: " + dir + "/bom.scn:2: unknown command \"(byte-order mark)wait\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // Cases that bring their own scenes do not get the default ones, since a repeated option could
    // be refused before the fault under test is reached.
    const bool ownScenes = c.args.find("--scenes") != std::string::npos;
    Result result = Sitework("--data-dir '" + dir + "/data' " + (ownScenes ? "" : Scenes() + " ") + c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

// A second game on a data folder in use would overwrite the first one's progress: it says so
// and exits 2 before it opens the store. Two first launches at once on a fresh folder: one plays,
// the other is refused or runs after it; neither damages the store.
TEST_F(Program, ASecondGameOnTheSameDataFolderIsRefused) {
  fs::path scenario = Write("s.scn", "store int coinss 5\nframes 1\n");
  fs::create_directories(dir_ / "held");
  // The lock is taken by the test process itself, so the program started below meets a holder that
  // is certain to be there.
  auto held = engine::LockDataFolder((dir_ / "held").string());
  ASSERT_EQ(held.state, engine::DataFolderLockResult::State::Held);
  Result refused = Sitework("--scenario '" + scenario.string() + "' " + Scenes() + " " + Data("held"));
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "sitework: another sitework is using the data folder " + (dir_ / "held").string() +
                             " (one game per data folder)\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_FALSE(fs::exists(dir_ / "held" / "settings.db"));
  // Gives up the lock; the same command that was just refused must now succeed.
  held.lock.reset();
  EXPECT_EQ(Sitework("--scenario '" + scenario.string() + "' " + Scenes() + " " + Data("held")).status, 0);

  fs::path check = Write("check.scn", "frames 1\nexpect pref int coinss == 5\n");
  // Whether the two launches really overlap depends on scheduling, so the race is tried five
  // times, each on a fresh folder.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::string data = Data("race" + std::to_string(attempt));
    std::string one = "timeout 60 env -u DISPLAY '" SITEWORK_BINARY "' --scenario '" + scenario.string() + "' " +
                      Scenes() + " " + data + " >/dev/null 2>>'" + (dir_ / "race-err").string() + "'";
    // The plain wait returns 0 whatever the two games did, so each subshell appends its own status
    // to a file. Appending matters for stderr as well, where truncation would erase the other
    // game's message.
    std::string both = "(" + one + "; echo $? >>'" + (dir_ / "race-status").string() + "') & (" + one +
                       "; echo $? >>'" + (dir_ / "race-status").string() + "') & wait";
    ASSERT_EQ(std::system(both.c_str()), 0);
    // Finding the stored 5 proves that at least one of the two games played and left a readable
    // store.
    EXPECT_EQ(Sitework("--scenario '" + check.string() + "' " + Scenes() + " " + data).status, 0);
  }
  const std::string statuses = Slurp(dir_ / "race-status");
  // Five attempts with two games each make ten lines.
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), '\n'), 10) << statuses;
  for (char c : statuses) EXPECT_TRUE(c == '0' || c == '2' || c == '\n') << statuses;
  const std::string errors = Slurp(dir_ / "race-err");
  // Every line on stderr must be the refusal. If the last line has no newline, find gives npos,
  // substr takes the rest, and the position jumps to the end to stop the loop.
  for (std::size_t at = 0; at < errors.size();) {
    std::size_t end = errors.find('\n', at);
    EXPECT_NE(errors.substr(at, end - at).find("another sitework is using the data folder"), std::string::npos)
        << errors;
    at = end == std::string::npos ? errors.size() : end + 1;
  }
}

TEST_F(Program, WithoutADisplayTheWindowIsRefusedInOneLine) {
  Result desktop = Sitework(Data());
  EXPECT_EQ(desktop.status, 2);
  EXPECT_EQ(desktop.out, "");
  EXPECT_NE(desktop.err.find("no display"), std::string::npos) << desktop.err;
  // Counting newlines holds the refusal to a single line while leaving its wording free.
  EXPECT_EQ(std::count(desktop.err.begin(), desktop.err.end(), '\n'), 1);
  fs::path scenario = Write("w.scn", "frames 1\n");
  EXPECT_EQ(Sitework("--window --scenario '" + scenario.string() + "' " + Scenes() + " " + Data()).status, 2);
}

TEST_F(Program, TheHeadlessDemoPlaysTheFirstLevelToItsCompletion) {
  Result demo = Sitework("--headless " + Data());
  EXPECT_EQ(demo.status, 0) << demo.out << demo.err;
  EXPECT_NE(demo.out.find(" print scene = Mainmanu\n"), std::string::npos) << demo.out;
  // The newline closes the match, so a total of 2000 would not pass as 200.
  EXPECT_NE(demo.out.find(" print text Canvas/complete_pnl/Coins/Total = 200\n"), std::string::npos) << demo.out;
}

TEST_F(Program, HelpAndVersion) {
  Result help = Sitework("--help");
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the very start, which makes it a prefix test.
  EXPECT_EQ(help.out.rfind("usage: sitework", 0), 0u);
  Result version = Sitework("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("sitework ", 0), 0u);
  Result bad = Sitework("--fps 0");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "sitework: --fps takes a whole number from 1 to 10000, got \"0\"\n");
}

}  // namespace
