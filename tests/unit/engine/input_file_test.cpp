// Input files are read only when they are regular files within their cap; messages quote input
// only as short, escaped excerpts; a refused address says why.
#include "platform/engine/input_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/device.h"

namespace {

namespace fs = std::filesystem;

class InputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "input-file-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Fault(const std::string& path, std::size_t cap = 1000) {
    try {
      engine::ReadInputFile(path, cap);
    } catch (const engine::InputFileError& e) {
      return e.what();
    }
    return "read";
  }

  fs::path dir_;
};

TEST_F(InputFile, OnlyRegularFilesWithinTheirCapAreRead) {
  std::ofstream(dir_ / "small") << "frames 1\n";
  EXPECT_EQ(engine::ReadInputFile((dir_ / "small").string(), 9), "frames 1\n");
  EXPECT_EQ(Fault((dir_ / "small").string(), 8), "is larger than 8 bytes, the most it may be");
  // A large file is refused from its size, before anything is read.
  fs::resize_file(dir_ / "small", 3u << 20);
  EXPECT_EQ(Fault((dir_ / "small").string(), 2u << 20), "is larger than 2 MB, the most it may be");
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  // Each of these would block or never end if it were read.
  EXPECT_EQ(Fault((dir_ / "fifo").string()), "is a pipe, not a regular file");
  EXPECT_EQ(Fault("/dev/zero"), "is a device, not a regular file");
  EXPECT_EQ(Fault(dir_.string()), "is a folder, not a file");
  EXPECT_EQ(Fault((dir_ / "absent").string()), "cannot read the file (No such file or directory)");
}

TEST(Excerpt, IsShortEscapedAndNamesAByteOrderMark) {
  const struct {
    std::string text, excerpt;
  } cases[] = {
      {"clik", "clik"},
      {std::string(200000, 'x'), std::string(60, 'x') + "..."},
      {std::string("a\0b\nc\r\t\x1b\\", 9), "a\\x00b\\nc\\r\\t\\x1B\\\\"},
      {"\xEF\xBB\xBFwait", "(byte-order mark)wait"},
      {std::string(59, 'x') + "\xC3\xAB\xC3\xAB", std::string(59, 'x') + "\xC3\xAB..."},  // never cut inside a letter
  };
  for (const auto& c : cases) EXPECT_EQ(engine::Excerpt(c.text), c.excerpt);
  EXPECT_EQ(engine::Printable("a\\b\nc\x01"), "a\\b\\nc\\x01");
}

TEST(OpenUrl, ARefusedAddressNamesTheRealReason) {
  EXPECT_EQ(engine::Application::WhyUnsafeUrl("https://example.com/privacy"), "");
  EXPECT_EQ(engine::Application::WhyUnsafeUrl("file:///etc/passwd"), "only http and https addresses are opened");
  EXPECT_EQ(engine::Application::WhyUnsafeUrl("https://example.com/a b"),
            "an address may hold no blank or control character");
  EXPECT_EQ(engine::Application::WhyUnsafeUrl("https://example.com/\nfail line 1"),
            "an address may hold no blank or control character");
}

}  // namespace
