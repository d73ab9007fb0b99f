// The window's desktop habits that stand apart from SDL: the remembered window size file and a
// game controller's mapping onto the driving axes and keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/desktop/gamepad.h"
#include "app/desktop/window_size.h"

namespace {

using desktop::WindowSize;

// A window size is kept as one line of text: width, height and an optional word for full screen.
// Parsing gives either a complete size or nothing, and loading from a folder falls back to 1280 by
// 720 when the file is absent or unreadable as a size. The table checks the parser alone, the
// fixture adds real files, and the controller tests call plain functions that need neither a
// window nor a device.
struct SizeCase {
  const char* text;
  bool valid;
  int width, height;
  bool fullscreen;
};

TEST(WindowSize, ParsesOnlyWhatItWrites) {
  // The limits are inclusive: 320 and 16384 pass, while a width of 319 or a height of 16385 is
  // refused. Spacing is free, but only the word fullscreen may follow the numbers, with nothing
  // behind it. A number too large for an integer is refused, not wrapped.
  const SizeCase cases[] = {
      {"1280 720\n", true, 1280, 720, false},
      {"1600 900 fullscreen\n", true, 1600, 900, true},
      {"  800\t600  ", true, 800, 600, false},
      {"320 320", true, 320, 320, false},
      {"16384 16384", true, 16384, 16384, false},
      {"319 600", false, 0, 0, false},
      {"800 16385", false, 0, 0, false},
      {"-800 600", false, 0, 0, false},
      {"800", false, 0, 0, false},
      {"", false, 0, 0, false},
      {"800 600 maximised", false, 0, 0, false},
      {"800 600 fullscreen extra", false, 0, 0, false},
      {"wide tall", false, 0, 0, false},
      {"99999999999999999999 600", false, 0, 0, false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto size = desktop::ParseWindowSize(c.text);
    // This has to come before the values are read: it stops the test if a valid row was refused,
    // and rows meant to be refused then skip the rest.
    ASSERT_EQ(size.has_value(), c.valid);
    if (!size) continue;
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
    EXPECT_EQ(size->fullscreen, c.fullscreen);
    EXPECT_EQ(desktop::ParseWindowSize(desktop::FormatWindowSize(*size))->width, c.width);
  }
}

class WindowSizeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run side by side out of each other's folders.
    // Removing the folder first clears what an earlier process with the same id may have left.
    dir = std::filesystem::temp_directory_path() / ("sitework-window-size-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(WindowSizeFile, ASavedSizeComesBackPrivateAndWhole) {
  std::string error;
  // None of these values is a default, so a load that quietly fell back to 1280 by 720 would fail
  // the checks.
  ASSERT_TRUE(desktop::SaveWindowSize(dir.string(), {1500, 800, true}, &error)) << error;
  WindowSize back = desktop::LoadWindowSize(dir.string());
  EXPECT_EQ(back.width, 1500);
  EXPECT_EQ(back.height, 800);
  EXPECT_TRUE(back.fullscreen);
  struct stat info {};
  ASSERT_EQ(::stat(desktop::WindowSizePath(dir.string()).c_str(), &info), 0);
  // The mask drops the file-type bits; what remains is read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(desktop::WindowSizePath(dir.string()) + ".new"));
}

TEST_F(WindowSizeFile, AMissingOrDamagedFileGivesTheDefaultSize) {
  WindowSize missing = desktop::LoadWindowSize(dir.string());
  EXPECT_EQ(missing.width, 1280);
  EXPECT_EQ(missing.height, 720);
  std::ofstream(desktop::WindowSizePath(dir.string())) << "garbage\n";
  WindowSize damaged = desktop::LoadWindowSize(dir.string());
  EXPECT_EQ(damaged.width, 1280);
  EXPECT_FALSE(damaged.fullscreen);
}

TEST_F(WindowSizeFile, AnUnwritableFolderIsReportedAndLeavesTheOldFile) {
  std::string error;
  ASSERT_TRUE(desktop::SaveWindowSize(dir.string(), {1000, 700, false}, &error));
  // This folder was never created, and saving does not create it. The error must contain its name.
  EXPECT_FALSE(desktop::SaveWindowSize((dir / "missing").string(), {900, 600, false}, &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  EXPECT_EQ(desktop::LoadWindowSize(dir.string()).width, 1000);
}

TEST(Gamepad, DeadZoneRestsAndAFullPushStaysFull) {
  EXPECT_EQ(desktop::WithoutDeadZone(0.0f), 0.0f);
  EXPECT_EQ(desktop::WithoutDeadZone(0.19f), 0.0f);
  EXPECT_EQ(desktop::WithoutDeadZone(-0.2f), 0.0f);
  // The range beyond the dead zone is stretched to start at zero: (0.6 - 0.2) / (1 - 0.2) = 0.5.
  // The output therefore does not jump at the edge, and a full push still gives 1.
  EXPECT_FLOAT_EQ(desktop::WithoutDeadZone(0.6f), 0.5f);
  EXPECT_FLOAT_EQ(desktop::WithoutDeadZone(-1.0f), -1.0f);
  // Readings beyond full are clamped, and one that is not a number counts as rest.
  EXPECT_FLOAT_EQ(desktop::WithoutDeadZone(1.5f), 1.0f);
  EXPECT_EQ(desktop::WithoutDeadZone(std::nanf("")), 0.0f);
}

TEST(Gamepad, StickSteersTriggersAreThePedals) {
  // The values are stick x, stick y, brake trigger and gas trigger. Stick y grows downwards, so
  // its sign is turned round for the vertical axis.
  auto axes = desktop::DriveAxesOf({-1.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_FLOAT_EQ(axes.horizontal, -1.0f);
  EXPECT_FLOAT_EQ(axes.vertical, 1.0f);
  axes = desktop::DriveAxesOf({0.1f, 0.0f, 1.0f, 0.0f});  // brake, the stick resting
  EXPECT_EQ(axes.horizontal, 0.0f);
  EXPECT_FLOAT_EQ(axes.vertical, -1.0f);
  // Stick and trigger add up to 2 here and are limited to 1.
  axes = desktop::DriveAxesOf({0.0f, -1.0f, 0.0f, 1.0f});  // stick up and gas: still at most full
  EXPECT_FLOAT_EQ(axes.vertical, 1.0f);
  axes = desktop::DriveAxesOf({0.0f, 1.0f, 0.0f, 0.0f});  // stick down reverses
  EXPECT_FLOAT_EQ(axes.vertical, -1.0f);
}

TEST(Gamepad, DpadIsTheArrowsAndStartIsEscape) {
  using desktop::PadButton;
  using engine::Key;
  EXPECT_EQ(desktop::KeyOfButton(PadButton::DpadUp), Key::UpArrow);
  EXPECT_EQ(desktop::KeyOfButton(PadButton::DpadDown), Key::DownArrow);
  EXPECT_EQ(desktop::KeyOfButton(PadButton::DpadLeft), Key::LeftArrow);
  EXPECT_EQ(desktop::KeyOfButton(PadButton::DpadRight), Key::RightArrow);
  EXPECT_EQ(desktop::KeyOfButton(PadButton::Start), Key::Escape);
  // A button without a key gives an empty optional, so callers must check before using it.
  EXPECT_EQ(desktop::KeyOfButton(PadButton::Other), std::nullopt);
}

}  // namespace
