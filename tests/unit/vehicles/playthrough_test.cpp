// The whole-game playthrough, run twice from fresh installs: both runs pass and print the very
// same records, byte for byte (the physics and the autopilot are deterministic).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace vehicletest {
namespace {

// Runs the game binary through one scenario as a child process and keeps what it printed along
// with its exit code. Play builds the shell command and fills a Result; the test calls it for two
// data directories under one temporary root, deletes that root, then compares the two results.
struct Result {
  int status = -1;
  std::string out;
};

Result Play(const std::filesystem::path& dataDir) {
  // Error output joins the same pipe, so it is compared as well.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" SITEWORK_BINARY "' --scenario '" SITEWORK_SOURCE_DIR
                              "/tests/scenarios/vehicles/playthrough.scn' --data-dir '" +
                              dataDir.string() + "' 2>&1";
  Result result;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    int status = pclose(pipe);
    // An exit code exists only after a normal exit; otherwise, as when popen fails, the status is
    // -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return result;
}

TEST(PlaythroughTest, TwoRunsFromFreshInstallsPrintTheSameRecords) {
  std::string pattern = (std::filesystem::temp_directory_path() / "sitework-playthrough-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path root = pattern;
  Result first = Play(root / "first");
  Result second = Play(root / "second");
  std::filesystem::remove_all(root);

  EXPECT_EQ(first.status, 0) << first.out.substr(first.out.size() > 2000 ? first.out.size() - 2000 : 0);
  EXPECT_NE(first.out.find("print pref int coinss = 1000\n"), std::string::npos);
  EXPECT_EQ(second.status, 0);
  EXPECT_TRUE(first.out == second.out) << "the two runs differ";
  // Two empty outputs would also be equal, so a minimum length is required.
  EXPECT_GT(first.out.size(), 1000u);
}

}  // namespace
}  // namespace vehicletest
