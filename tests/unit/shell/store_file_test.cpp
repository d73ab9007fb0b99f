// The shell's writes land in the store file at once, under their names and types: a second
// process (the sqlite3 command-line tool) reads them back while the game still runs.
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/shell/AudioSystem1.h"
#include "game/shell/Mainmanu.h"
#include "game/shell/Profile.h"
#include "game/shell/levellocks.h"
#include "game/shell/splash.h"
#include "platform/engine/audio.h"
#include "platform/engine/widgets.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// Swaps the memory store for an SQLite file in a temporary folder, makes the shell write to it and
// compares the rows that the sqlite3 tool prints with the expected text. SetUp must replace the
// store before Launch, and TearDown removes the folder only after the world is gone. The first
// test calls the components directly in one world; the second runs the game binary with its own
// data folder and uses the fixture only for the temporary path and the query.
class StoreFileTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "shell-store-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so pattern holds the real folder name only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    world->SetStore(engine::OpenSqliteStore((dir_ / "settings.db").string()));
  }
  void TearDown() override {
    ShellTest::TearDown();
    fs::remove_all(dir_);
  }

  // The rows of a store file as "key|type|storage class|value", floats to three decimals.
  static std::string ReadWithSqliteTool(const std::string& file, const std::string& where = "") {
    // typeof gives the storage class SQLite really used next to the recorded type, and three
    // decimals hide the rounding of a float such as 0.3.
    const std::string query =
        "SELECT key, type, typeof(value), CASE type WHEN 'float' THEN printf('%.3f', value) ELSE value END "
        "FROM prefs " +
        where + " ORDER BY key;";
    // Errors join the output, so a failed run shows up in the comparison. The path sits in single
    // quotes and the query in double ones, which leaves the SQL quotes intact.
    const std::string command = "sqlite3 -readonly '" + file + "' \"" + query + "\" 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      std::array<char, 256> buffer;
      while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
      pclose(pipe);
    }
    return out;
  }

  fs::path dir_;
};

TEST_F(StoreFileTest, ShellWritesAreOnDiskWithTheirNamesAndTypes) {
  Ref<game::Profile> profile;
  Ref<game::AudioSystem1> audio;
  Ref<game::Mainmanu> menu;
  Ref<GameObject> complete;
  AddScene("Mainmanu", [&](engine::World& w) {
    Make(w, "Splash")->AddComponent<game::splash>();
    auto panel = Make(w, "ProfilePanel");
    profile = panel->AddComponent<game::Profile>();
    profile->ProfilePanel = panel;
    profile->Name = Make(w, "Name", panel)->AddComponent<engine::Text>();
    profile->AgeText = Make(w, "Age", panel)->AddComponent<engine::Text>();
    audio = Make(w, "MusicSettings")->AddComponent<game::AudioSystem1>();
    audio->Music = Make(w, "Slider")->AddComponent<engine::Slider>();
    audio->MusicClip = Make(w, "Music")->AddComponent<engine::AudioSource>();
    audio->btn = Make(w, "Click")->AddComponent<engine::AudioSource>();
    // Only its operations are used here; it never starts.
    menu = Make(w, "Menu", {}, false)->AddComponent<game::Mainmanu>();
    // Stays inactive until the end, because activating it is what counts the level as completed
    // and writes coinss and lock1.
    complete = Make(w, "complete_pnl", {}, false);
    complete->AddComponent<game::levellocks>();
  });
  Launch();
  // Lets the splash reset Profile first; if that came after SaveProfile, the row would read 0 and
  // not 1.
  Frames(1);

  profile->Name->text = "Ann";
  profile->AgeText->text = "12";
  profile->SaveProfile();
  menu->btncontrol();
  audio->Button(1);
  audio->Music->SetValue(0.3f);
  Frames(1);
  complete->SetActive(true);  // level index 0 completed

  // The world still holds the store open here, so the rows must already be visible to another
  // process. SQLite compares keys byte by byte, which puts capitals before small letters.
  EXPECT_EQ(ReadWithSqliteTool((dir_ / "settings.db").string()),
            "Age|string|text|12\n"
            "Music|float|real|0.300\n"
            "Music00|float|real|1.000\n"
            "Name|string|text|Ann\n"
            "PlayerIndex|int|integer|0\n"
            "Profile|int|integer|1\n"
            "coinss|int|integer|200\n"
            "control|int|integer|1\n"
            "lock1|int|integer|1\n");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The whole game in its own process: the store file it leaves behind holds the first
// session's writes, read by a third process.
TEST_F(StoreFileTest, AScriptedSessionLeavesItsWritesInTheDataFolder) {
  const std::string shell = std::string(SITEWORK_SOURCE_DIR) + "/tests/scenarios/shell";
  const std::string data = (dir_ / "data").string();
  const std::string command = "'" + std::string(SITEWORK_BINARY) + "' --scenario '" + shell +
                              "/store_writes.scn' --data-dir '" + data + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // The filter also names coinss and the lock keys, which are not expected below, so the session
  // must not have written them.
  EXPECT_EQ(ReadWithSqliteTool(data + "/settings.db",
                               "WHERE key IN ('Name', 'Age', 'PlayerIndex', 'Profile', 'control', 'Music', 'Music00', "
                               "'coinss', 'lock1', 'lock2', 'lock3', 'lock4')"),
            "Age|string|text|12\n"
            "Music|float|real|0.300\n"
            "Music00|float|real|1.000\n"
            "Name|string|text|Ann\n"
            "PlayerIndex|int|integer|2\n"
            "Profile|int|integer|1\n"
            "control|int|integer|1\n");
}

}  // namespace
}  // namespace shelltest
