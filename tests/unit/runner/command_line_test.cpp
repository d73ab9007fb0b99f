// The sitework command line and its data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "app/runner/command_line.h"

namespace runner {
namespace {

// Views the braced list as a span without copying it. The list's array lives until the end of the
// caller's full expression, which covers the parse. The arguments start at the first option, with
// no program name in front.
CommandLine Parse(std::initializer_list<std::string_view> args) {
  return ParseCommandLine(std::span<const std::string_view>(args.begin(), args.size()));
}

// The cases also fix which option wins: a scenario alone means headless, --window turns that into
// a window, and --help overrides a scenario even when it comes after it.
TEST(CommandLine, ModesFollowTheOptions) {
  using Mode = CommandLine::Mode;
  EXPECT_EQ(Parse({}).mode, Mode::Desktop);
  EXPECT_EQ(Parse({"--data-dir", "d"}).mode, Mode::Desktop);
  EXPECT_EQ(Parse({"--headless"}).mode, Mode::Headless);
  EXPECT_EQ(Parse({"--scenario", "a.scn"}).mode, Mode::Headless);
  EXPECT_EQ(Parse({"--headless", "--scenario", "a.scn"}).mode, Mode::Headless);
  EXPECT_EQ(Parse({"--window", "--scenario", "a.scn"}).mode, Mode::Window);
  EXPECT_EQ(Parse({"--scenario", "a.scn", "--help"}).mode, Mode::Help);
  EXPECT_EQ(Parse({"--version"}).mode, Mode::Version);
  // The ads' test mode is a player's game's option: it leaves the mode alone.
  EXPECT_EQ(Parse({"--ad-test-mode"}).mode, Mode::Desktop);
  EXPECT_TRUE(Parse({"--ad-test-mode"}).adTestMode);
  EXPECT_FALSE(Parse({}).adTestMode);
}

TEST(CommandLine, OptionsTakeTheirValueNextOrAfterEquals) {
  // Mixes both spellings in one command line, so a value taken from the wrong place would shift
  // the options after it. The seed is 2^64 - 1, the largest 64-bit value, which would not survive
  // a detour through a signed integer or a double.
  CommandLine line = Parse({"--scenario=a.scn", "--fps", "30", "--seed=18446744073709551615", "--data-dir", "/tmp/d",
                            "--ads", "ads.json", "--scenes", "s"});
  EXPECT_EQ(line.scenario, "a.scn");
  EXPECT_EQ(line.fps, 30);
  EXPECT_EQ(line.seed, UINT64_MAX);
  EXPECT_EQ(line.dataDir, "/tmp/d");
  EXPECT_EQ(line.adsFile, "ads.json");
  EXPECT_EQ(line.scenesDir, "s");
  // Without the option the scale tests as false, which tells "not given" apart from a given 1. The
  // values 0.5 and 1 are exact in binary, so comparing with == is sound.
  EXPECT_FALSE(line.renderScale);
  EXPECT_EQ(Parse({"--render-scale=0.5"}).renderScale, 0.5f);
  EXPECT_EQ(Parse({"--render-scale", "1"}).renderScale, 1.0f);
  // The shadow cache is on unless it is switched off; this line was parsed without the option.
  EXPECT_TRUE(line.shadowCache);
  EXPECT_FALSE(Parse({"--shadow-cache", "off"}).shadowCache);
  EXPECT_TRUE(Parse({"--shadow-cache=on"}).shadowCache);
}

TEST(CommandLine, ScreenSizeDefaultsToFullHd) {
  CommandLine plain = Parse({"--scenario", "a"});
  EXPECT_EQ(plain.screenWidth, 1920);
  EXPECT_EQ(plain.screenHeight, 1080);
  // The size alone cannot tell a default from a request for 1920x1080, so a separate flag records
  // whether --screen was there.
  EXPECT_FALSE(plain.screenGiven);
  CommandLine wide = Parse({"--scenario", "a", "--screen=2340x1080"});
  EXPECT_EQ(wide.screenWidth, 2340);
  EXPECT_EQ(wide.screenHeight, 1080);
  EXPECT_TRUE(wide.screenGiven);
}

TEST(CommandLine, InsetsAreFourSizesInDp) {
  EXPECT_TRUE(Parse({"--scenario", "a"}).insets.none());
  // The four different values pin the order left, top, right, bottom, and 12.5 shows that
  // fractions are taken.
  EXPECT_EQ(Parse({"--scenario", "a", "--insets", "34,0,12.5,16"}).insets, (engine::SafeInsets{34, 0, 12.5f, 16}));
}

TEST(CommandLine, BadArgumentsAreRefusedWithAReason) {
  // The cases hold views, so this text needs a named string that outlives the table; a temporary
  // built inside the table would leave its view dangling. The expected excerpt is 60 characters,
  // the two dashes and 58 x's, followed by dots.
  static const std::string longOption = "--" + std::string(100000, 'x');
  struct Case {
    std::vector<std::string_view> args;
    // A part of the expected message, matched anywhere in it. It owns its text because one case
    // builds it at run time.
    std::string problem;
  } cases[] = {
      {{"--fps", "0"}, "--fps takes a whole number from 1 to 10000, got \"0\""},
      {{"--fps", "sixty"}, "--fps takes a whole number"},
      {{"--fps", "60.5"}, "--fps takes a whole number"},
      {{"--fps"}, "--fps needs a value"},
      {{"--fps="}, "--fps needs a value"},
      {{"--seed", "-1"}, "--seed takes a whole number"},
      {{"--scenario"}, "--scenario needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--ad-test-mode=1"}, "--ad-test-mode takes no value"},
      {{"--window"}, "--window needs --scenario FILE"},
      {{"--headless", "--window", "--scenario", "a"}, "--headless and --window exclude each other"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      // Quoted as a short excerpt, whatever its length.
      {{longOption}, "unknown option --" + std::string(58, 'x') + "... (see --help)"},
      {{"play.scn"}, "unexpected argument \"play.scn\""},
      {{"--screen", "1280"}, "--screen takes WIDTHxHEIGHT"},
      {{"--screen", "1280x"}, "--screen height takes a whole number"},
      {{"--screen", "x720"}, "--screen width takes a whole number"},
      {{"--screen", "8x720"}, "--screen width takes a whole number from 16"},
      {{"--screen", "1280x72O"}, "--screen height takes a whole number"},
      {{"--render-scale", "0.2"}, "--render-scale takes a number from 0.25 to 1, got \"0.2\""},
      {{"--render-scale", "1.5"}, "--render-scale takes a number from 0.25 to 1"},
      {{"--shadow-cache", "no"}, "--shadow-cache takes on or off, got \"no\""},
      {{"--render-scale", "half"}, "--render-scale takes a number from 0.25 to 1"},
      {{"--render-scale", "0.5x"}, "--render-scale takes a number from 0.25 to 1"},
      {{"--render-scale", "nan"}, "--render-scale takes a number from 0.25 to 1"},
      {{"--insets", "34,0,0"}, "--insets takes LEFT,TOP,RIGHT,BOTTOM in dp"},
      {{"--insets", "34,0,0,16,1"}, "--insets takes LEFT,TOP,RIGHT,BOTTOM"},
      {{"--insets", "-1,0,0,0"}, "--insets takes LEFT,TOP,RIGHT,BOTTOM"},
      {{"--insets", "34,,0,16"}, "--insets takes LEFT,TOP,RIGHT,BOTTOM"},
      {{"--insets", "34,0,0,1e9"}, "--insets takes LEFT,TOP,RIGHT,BOTTOM in dp, each from 0 to 1000"},
  };
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.args);
      ADD_FAILURE() << "accepted: " << c.problem;
    } catch (const UsageError& e) {
      // The whole message is printed on a mismatch, since the table holds just a fragment of it.
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

TEST(DataDir, MissingFoldersAreCreatedPrivate) {
  // The process id keeps test processes that run at the same time out of each other's folders.
  auto root = std::filesystem::temp_directory_path() / ("sitework-data-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, as the folders have to be
  // missing for this test.
  std::filesystem::remove_all(root);
  std::string dir = (root / "deeper" / "sitework").string();
  // Under this mask a folder asked for with 0777 would come out as 0500, and an ordinary user
  // could not create the next level inside it. The old mask is put back right after the call,
  // before the test makes files of its own.
  mode_t umask = ::umask(0277);  // a umask that would take the owner's write and search bits
  EnsureDataDir(dir);
  ::umask(umask);
  // The parents are checked as well as the last folder, because the call had to create all three.
  for (auto path : {root, root / "deeper", root / "deeper" / "sitework"}) {
    // The word struct is needed here, since stat is also the name of the function called on the
    // next line.
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
  }
  EnsureDataDir(dir);  // an existing folder is fine
  // An existing folder of ours that others can reach is made private; a shared sticky one such
  // as /tmp is left alone.
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  // The folder now has mode 0777, so this call has to change it to 0700, not just accept that it
  // exists.
  EnsureDataDir(dir);
  struct stat tightened {};
  ASSERT_EQ(stat(dir.c_str(), &tightened), 0);
  EXPECT_EQ(tightened.st_mode & 0777, 0700u);
  std::filesystem::path shared = root / "shared";
  std::filesystem::create_directory(shared);
  // The mode is set in a separate step because the umask filters what create_directory asks for,
  // but not an explicit change of permissions.
  std::filesystem::permissions(shared, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  EnsureDataDir(shared.string());
  ASSERT_EQ(stat(shared.c_str(), &tightened), 0);
  // The mask is one octal digit wider than above so that the sticky bit is compared too: 0777 plus
  // 01000 gives 01777.
  EXPECT_EQ(tightened.st_mode & 07777, 01777u);
  std::filesystem::path file = root / "file";
  {
    // An empty regular file, to stand where a folder is wanted: first as the data folder itself,
    // then as a parent in its path.
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
  }
  EXPECT_THROW(EnsureDataDir(file.string()), UsageError);
  EXPECT_THROW(EnsureDataDir((file / "below").string()), UsageError);
  std::filesystem::remove_all(root);
}

// Changes the process's own environment, so the old values are saved first and put back at the
// end.
TEST(DataDir, DefaultFollowsXdgThenHome) {
  // Tested for null before use, since a std::string must not be built from a null pointer. The
  // value is copied because a later setenv may invalidate what getenv returned.
  std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(DefaultDataDir(), "/xdg/data/sitework");
  setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/sitework");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/sitework");
  unsetenv("HOME");
  // With neither variable set there is no place to derive a folder from, and that is an error, not
  // a guess.
  EXPECT_THROW(DefaultDataDir(), UsageError);
  // Both variables are unset by now, so one that was missing at the start simply stays missing.
  if (!savedXdg.empty()) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace runner
