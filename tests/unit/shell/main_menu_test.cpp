// The main menu: coin total, level unlocks, control style, profile panel and level start.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/shell/Mainmanu.h"
#include "game/shell/levellocks.h"
#include "platform/engine/widgets.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using engine::vehicle::MobileControlStyle;
using engine::vehicle::VehicleSettings;

// Runs the menu and the level-end panel in two small scenes to check how stored preferences turn
// into menu state, and how a finished level writes coins and unlocks back. SetUp only registers
// the scene builders; they fill the fixture's members when Launch or LoadScene builds a scene, so
// a test seeds the store first and touches the widgets afterwards. The static levelno carries the
// chosen level from the menu to the completion panel. Tests that loop over cases call TearDown and
// SetUp themselves to get a fresh world and store.
class MainMenuTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    AddScene("Mainmanu", [this](engine::World& w) {
      auto canvas = Make(w, "Canvas");
      auto m = Make(w, "Menu")->AddComponent<game::Mainmanu>();
      m->loading_pnl = Make(w, "LoadingPanel", canvas, false);
      // The flag is read when the scene is built, not when it is registered, so a test can still
      // change it between SetUp and Launch.
      m->steeringon = Make(w, "SteeringOn", canvas, steeringMarkerAtStart);
      m->btnon = Make(w, "ButtonsOn", canvas, false);
      profile = m->Profile = Make(w, "ProfilePanel", canvas, false);
      m->totalcoins = Make(w, "Coins", canvas)->AddComponent<engine::Text>();
      for (int level = 0; level < 5; ++level) {
        auto button = Make(w, "Level" + std::to_string(level + 1), canvas);
        buttons[level] = button->AddComponent<engine::Button>();
        // The first level has no lock, which shifts the indexes by one: locks[k] hangs on
        // buttons[k + 1]. At level 3, for example, the button is "Level4" and its lock is
        // locks[2].
        if (level == 0) continue;
        // Later levels start closed, so a button found open was opened by the menu and not by the
        // scene.
        buttons[level]->interactable = false;
        locks[level - 1] = Make(w, "Lock", button);
        m->locklvl.push_back(locks[level - 1]);
      }
      menu = m;
    });
    AddScene("GamePlay", [this](engine::World& w) {
      // Created inactive so that levellocks pays nothing until the panel is shown.
      complete = Make(w, "complete_pnl", {}, false);
      complete->AddComponent<game::levellocks>();
    });
  }

  // Plays a level to its end: the completion panel comes up.
  void CompleteLevel() {
    world->LoadScene("GamePlay");
    Frames(1);
    // A failed ASSERT leaves only this helper. The calling test carries on, with complete possibly
    // still empty.
    ASSERT_EQ(scene(), "GamePlay");
    complete->SetActive(true);
  }

  std::vector<bool> Open() const {
    std::vector<bool> open;
    for (auto& b : buttons) open.push_back(b->interactable);
    return open;
  }

  bool steeringMarkerAtStart = true;
  Ref<game::Mainmanu> menu;
  Ref<GameObject> profile, complete;
  std::array<Ref<engine::Button>, 5> buttons;
  std::array<Ref<GameObject>, 4> locks;
};

TEST_F(MainMenuTest, FreshInstallShowsNoCoinsFirstLevelSteeringAndProfile) {
  // Starts from the opposite style, so that finding SteeringWheel below shows the menu applied its
  // default.
  VehicleSettings::SetMobileController(MobileControlStyle::TouchButtons);
  // As if an ad countdown had stopped game time on the way here: the menu starts it again.
  world->SetTimeScale(0);
  Launch();
  Frames(1);
  EXPECT_EQ(menu->totalcoins->text, "0");
  EXPECT_EQ(Open(), (std::vector<bool>{true, false, false, false, false}));
  for (auto& lock : locks) EXPECT_TRUE(lock->activeSelf());
  EXPECT_TRUE(menu->steeringon->activeSelf());
  EXPECT_FALSE(menu->btnon->activeSelf());
  EXPECT_EQ(VehicleSettings::mobileController(), MobileControlStyle::SteeringWheel);
  EXPECT_TRUE(profile->activeSelf());
  EXPECT_FLOAT_EQ(world->timeScale(), 1.0f);
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Each stored key opens exactly its own button; only the value 1 opens one.
TEST_F(MainMenuTest, EachLockKeyOpensExactlyOneButton) {
  struct Case {
    std::vector<std::pair<std::string, int>> stored;
    std::vector<bool> open;
  };
  const std::vector<Case> cases = {
      {{{"lock2", 1}}, {true, false, true, false, false}},
      {{{"lock1", 1}, {"lock4", 1}}, {true, true, false, false, true}},
      {{{"lock1", 1}, {"lock2", 1}, {"lock3", 1}, {"lock4", 1}}, {true, true, true, true, true}},
      {{{"lock1", 2}, {"lock3", 0}}, {true, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.open));
    // The first pass undoes the SetUp the framework already ran, and the framework's own TearDown
    // cleans up after the last one. Without this pair, keys stored by one case would unlock
    // buttons in the next.
    TearDown();
    SetUp();
    for (auto& [key, value] : c.stored) store().Set(key, std::int32_t{value});
    Launch();
    EXPECT_EQ(Open(), c.open);
    // A lock is visible exactly while its button is closed; k + 1 skips the first level, which has
    // none.
    for (std::size_t k = 0; k < locks.size(); ++k) EXPECT_EQ(locks[k]->activeSelf(), !c.open[k + 1]);
  }
}

TEST_F(MainMenuTest, StoredControlStyleSetsMarkersAndStyle) {
  using enum MobileControlStyle;
  struct Case {
    std::optional<int> stored;
    MobileControlStyle before;  // the style when the menu starts
    bool steeringMarker, buttonMarker;
    MobileControlStyle after;
  };
  // The scene starts with both markers hidden. A value the game never writes leaves the
  // markers and the current style as they are.
  const std::vector<Case> cases = {
      {std::nullopt, TouchButtons, true, false, SteeringWheel},
      {0, TouchButtons, true, false, SteeringWheel},
      {1, SteeringWheel, false, true, TouchButtons},
      {7, TouchButtons, false, false, TouchButtons},
      {-1, SteeringWheel, false, false, SteeringWheel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or(-100));
    TearDown();
    SetUp();
    // Has to come before Launch. With both markers hidden at the start, a visible one can only
    // have been switched on by the menu.
    steeringMarkerAtStart = false;
    VehicleSettings::SetMobileController(c.before);
    // With no stored value the key is left out altogether, which tests the default and not a
    // stored 0.
    if (c.stored) store().Set("control", std::int32_t{*c.stored});
    Launch();
    EXPECT_EQ(menu->steeringon->activeSelf(), c.steeringMarker);
    EXPECT_EQ(menu->btnon->activeSelf(), c.buttonMarker);
    EXPECT_EQ(VehicleSettings::mobileController(), c.after);
  }
}

TEST_F(MainMenuTest, ChoosingAStyleStoresItWithoutTouchingTheMarkers) {
  Launch();
  menu->btncontrol();
  EXPECT_EQ(engine::Prefs::GetInt("control"), 1);
  EXPECT_EQ(VehicleSettings::mobileController(), MobileControlStyle::TouchButtons);
  // The markers still show the steering style chosen at launch, although the active style is now
  // touch buttons.
  EXPECT_TRUE(menu->steeringon->activeSelf());
  EXPECT_FALSE(menu->btnon->activeSelf());
  menu->steeringcntr();
  auto stored = store().Get("control");
  // Asks the store directly, since a plain read of 0 might not tell a stored value from a missing
  // key. The type check also keeps std::get from throwing.
  ASSERT_TRUE(stored && std::holds_alternative<std::int32_t>(*stored));
  EXPECT_EQ(std::get<std::int32_t>(*stored), 0);
  EXPECT_EQ(VehicleSettings::mobileController(), MobileControlStyle::SteeringWheel);
}

TEST_F(MainMenuTest, SavedProfileKeepsThePanelClosed) {
  store().Set("Profile", std::int32_t{1});
  Launch();
  EXPECT_FALSE(profile->activeSelf());
}

TEST_F(MainMenuTest, CoinTotalFollowsTheStoreEveryFrame) {
  store().Set("coinss", std::int32_t{600});
  Launch();
  Frames(1);
  EXPECT_EQ(menu->totalcoins->text, "600");
  // Changed while the menu is open, so the text can only be right if it is refreshed after
  // start-up.
  engine::Prefs::SetInt("coinss", 800);
  Frames(1);
  EXPECT_EQ(menu->totalcoins->text, "800");
}

// No ads controller exists here: the level still loads 3 s of game time later.
TEST_F(MainMenuTest, LevelButtonShowsLoadingPanelAndLoadsGamePlayAfterThreeSeconds) {
  Launch();
  menu->LevelFnction(3);
  EXPECT_EQ(game::Mainmanu::levelno, 3);
  EXPECT_TRUE(menu->loading_pnl->activeSelf());
  Seconds(1);
  // A stopped clock holds the start back: the wait counts scaled time.
  world->SetTimeScale(0);
  Seconds(5);
  EXPECT_EQ(scene(), "Mainmanu");
  world->SetTimeScale(1);
  // Game time is now 1 + 1.9 = 2.9 s, the 5 stopped seconds counting for nothing. The next 0.2 s
  // brings it to 3.1 and past the wait.
  Seconds(1.9);
  EXPECT_EQ(scene(), "Mainmanu");
  Seconds(0.2);
  EXPECT_EQ(scene(), "GamePlay");
  EXPECT_EQ(game::Mainmanu::levelno, 3);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MainMenuTest, LinkOpensTheAddressAndYesQuits) {
  std::vector<std::string> opened;
  world->device().openUrl = [&](const std::string& url) { opened.push_back(url); };
  Launch();
  menu->url("https://play.example.com/store/apps");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://play.example.com/store/apps"}));
  // Checked between the two calls, so that opening a link is shown not to quit by itself.
  EXPECT_FALSE(world->device().quitRequested);
  menu->yes();
  EXPECT_TRUE(world->device().quitRequested);
}

// The completion reward: 200 coins each time, and the lock key of the next level.
TEST_F(MainMenuTest, CompletionPaysAndUnlocksTheNextLevel) {
  const std::array<const char*, 4> keys = {"lock1", "lock2", "lock3", "lock4"};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    TearDown();
    SetUp();
    Launch();
    game::Mainmanu::levelno = k;
    CompleteLevel();
    EXPECT_EQ(engine::Prefs::GetInt("coinss"), 200);
    // Exactly one key may exist: with k = 2 it is lock3. The last level, k = 4, matches no n, so
    // it pays but writes no key.
    for (int n = 0; n < 4; ++n) EXPECT_EQ(engine::Prefs::HasKey(keys[n]), n == k) << keys[n];
    if (k < 4) {
      EXPECT_EQ(engine::Prefs::GetInt(keys[k]), 1);
    }
  }
}

TEST_F(MainMenuTest, ReplayingALevelPaysAgainAndReturningShowsTheNewButton) {
  Launch();
  game::Mainmanu::levelno = 0;
  CompleteLevel();
  // The reward belongs to showing the panel, so hiding it and showing it again pays a second 200.
  complete->SetActive(false);
  complete->SetActive(true);
  EXPECT_EQ(engine::Prefs::GetInt("coinss"), 400);
  EXPECT_EQ(engine::Prefs::GetInt("lock1"), 1);
  world->LoadScene("Mainmanu");
  Frames(2);
  EXPECT_EQ(menu->totalcoins->text, "400");
  // Loading the scene again reruns its builder, so menu and buttons now refer to the new menu,
  // which read lock1 when it started.
  EXPECT_EQ(Open(), (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(MainMenuTest, CoinTotalStopsAtTheTopOfTheRange) {
  // Adding 200 would give 2147483800, which is 153 above the largest 32-bit value, so the total
  // must stop at 2147483647 instead of wrapping to a negative number. levelno is not set because
  // the payment is the same for every level.
  store().Set("coinss", std::int32_t{2147483600});
  Launch();
  CompleteLevel();
  EXPECT_EQ(engine::Prefs::GetInt("coinss"), 2147483647);
}

}  // namespace
}  // namespace shelltest
