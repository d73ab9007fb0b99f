// The sitework program as a process: exit statuses, stdout and stderr, the data folder, and
// byte-identical output from two runs of the same scenario.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sitework-program-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    fs::path path = dir_ / name;
    std::ofstream(path) << text;
    return path;
  }

  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs sitework with these arguments (shell-quoted by the caller), without a display.
  Result Sitework(const std::string& args) {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" SITEWORK_BINARY "' " + args + " >'" +
                          (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    int raw = std::system(command.c_str());
    Result result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = Slurp(dir_ / "out");
    result.err = Slurp(dir_ / "err");
    return result;
  }

  std::string Scenes() const { return "--scenes '" SITEWORK_SOURCE_DIR "/tests/scenes/runner'"; }
  std::string Data(const std::string& name = "data") const { return "--data-dir '" + (dir_ / name).string() + "'"; }

  fs::path dir_;
};

TEST_F(Program, TwoRunsOfTheSameScenarioPrintTheSameBytes) {
  std::string scenario = "'" SITEWORK_SOURCE_DIR "/tests/scenarios/runner/time.scn'";
  Result first = Sitework("--scenario " + scenario + " " + Scenes() + " " + Data("one") + " --seed 5");
  Result second = Sitework("--scenario " + scenario + " " + Scenes() + " " + Data("two") + " --seed 5");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_FALSE(first.out.empty());
  EXPECT_EQ(first.out, second.out);
}

TEST_F(Program, ABadScenarioExitsTwoBeforeAnyFrame) {
  fs::path scenario = Write("bad.scn", "frames 1\nprint scene\nwait 1\nexpect scene ==\n");
  Result result = Sitework("--scenario '" + scenario.string() + "' " + Scenes() + " " + Data());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "sitework: " + scenario.string() + ":4: missing value to compare with after ==\n");
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "nothing is written for a run that never starts";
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
  std::string data = "--data-dir '" + (dir_ / "nested" / "sitework").string() + "'";
  ASSERT_EQ(Sitework("--scenario '" + write.string() + "' " + Scenes() + " " + data).status, 0);
  Result again = Sitework("--scenario '" + read.string() + "' " + Scenes() + " " + data);
  EXPECT_EQ(again.status, 0) << again.out;
  struct stat info {};
  ASSERT_EQ(stat((dir_ / "nested" / "sitework").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(dir_ / "nested" / "sitework" / "settings.db"));
}

TEST_F(Program, RecordsThatCannotBeWrittenAreNotASuccess) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::path pass = Write("pass.scn", "frames 1\nprint scene\n");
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
  fs::path scenario = Write("s.scn", "frames 1\nexpect logcount \"" + line + "\" == 1\n");
  Result result = Sitework("--scenario '" + scenario.string() + "' " + Scenes() + " " + Data());
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "sitework: " + line + "\n");
  EXPECT_NE(result.out.find("0.000 error " + line + "\n"), std::string::npos) << result.out;
}

TEST_F(Program, WithoutADisplayTheWindowIsRefusedInOneLine) {
  Result desktop = Sitework(Data());
  EXPECT_EQ(desktop.status, 2);
  EXPECT_EQ(desktop.out, "");
  EXPECT_NE(desktop.err.find("no display"), std::string::npos) << desktop.err;
  EXPECT_EQ(std::count(desktop.err.begin(), desktop.err.end(), '\n'), 1);
  fs::path scenario = Write("w.scn", "frames 1\n");
  EXPECT_EQ(Sitework("--window --scenario '" + scenario.string() + "' " + Scenes() + " " + Data()).status, 2);
}

TEST_F(Program, TheHeadlessDemoPlaysTheFirstLevelToItsCompletion) {
  Result demo = Sitework("--headless " + Data());
  EXPECT_EQ(demo.status, 0) << demo.out << demo.err;
  EXPECT_NE(demo.out.find(" print scene = Mainmanu\n"), std::string::npos) << demo.out;
  EXPECT_NE(demo.out.find(" print text Canvas/complete_pnl/Coins/Total = 200\n"), std::string::npos) << demo.out;
}

TEST_F(Program, HelpAndVersion) {
  Result help = Sitework("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: sitework", 0), 0u);
  Result version = Sitework("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("sitework ", 0), 0u);
  Result bad = Sitework("--fps 0");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "sitework: --fps takes a whole number from 1 to 10000, got \"0\"\n");
}

}  // namespace
