// The shell's scene files, loaded as the game loads them and played from launch to a level
// start with taps on their own buttons: every field and binding they set must hold up.
#include <string>
#include <string_view>
#include <vector>

#include "game/register.h"
#include "game/shell/AudioSystem1.h"
#include "game/shell/Mainmanu.h"
#include "platform/engine/widgets.h"
#include "platform/scene/scene_loader.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Loads the shell's JSON scenes into a test world and plays through them by tapping objects found
// by path. SetUp parses the files and registers them in launch order, and ToMainMenu walks from
// launch past the privacy notice to the menu, where the tests that need it go on. Stored values
// must be written before the launch that is to read them. At, Shown, Tap and Get look objects up
// anew at each call, so a path works only while its scene is active or its root is kept.
std::string SceneFile(std::string_view name) {
  return std::string(SITEWORK_SOURCE_DIR) + "/scenes/" + std::string(name) + ".json";
}

class SceneFilesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    std::vector<engine::SceneDefinition> scenes;
    // Parsed here and not on scene load, so a file that cannot be loaded fails the test before
    // Launch.
    for (const char* name : {"Start", "Splash", "Loading", "Mainmanu"})
      AddScene(name, engine::scene::LoadSceneFile(world->registry(), SceneFile(name)).populate);
    // A stand-in for the level scene, which the levels bring.
    AddScene("GamePlay", [](engine::World& w) { Make(w, "Level"); });
  }

  // The object at a path of names from a root of the active scene or a kept root.
  GameObject& At(std::string_view path) {
    // Throws on a missing object, since a reference cannot be empty; the message names the path
    // and the test ends there.
    GameObject* found = world->FindObject(path);
    if (!found) throw std::runtime_error("no object at " + std::string(path));
    return *found;
  }
  bool Shown(std::string_view path) { return At(path).activeInHierarchy(); }
  void Tap(std::string_view path) {
    // A player can only press what is visible, so a hidden button fails here. The ASSERT leaves
    // only Tap, and the calling test goes on.
    ASSERT_TRUE(Shown(path)) << path;
    engine::PointerClick(At(path));
  }
  template <class T>
  T& Get(std::string_view path) {
    // The Ref is local but the returned reference points into the scene, so it must not be used
    // after the scene is left.
    auto c = At(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no component at " + std::string(path));
    return *c;
  }
  void UntilScene(std::string_view name) {
    // Gives up after 1200 frames, 20 s at 60 fps, and stops on the first frame that shows the
    // scene.
    for (int i = 0; i < 60 * 20 && scene() != name; ++i) Frames(1);
    ASSERT_EQ(scene(), name);
  }
  void ToMainMenu() {
    Launch();
    UntilScene("Loading");
    // The logo stays 3 s; the extra 0.1 s, six frames, makes sure the notice is up before the tap.
    Seconds(3.1);
    Tap("Canvas/PrivacyPanel/Window/AcceptButton");
    UntilScene("Mainmanu");
    Frames(1);
  }
};

TEST_F(SceneFilesTest, EveryShellSceneIsAValidFile) {
  for (const char* name : {"Start", "Splash", "Loading", "Mainmanu"}) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(engine::scene::LoadSceneFile(world->registry(), SceneFile(name)));
  }
}

TEST_F(SceneFilesTest, LaunchToTheFreshMainMenuThroughTheScenes) {
  Launch();
  ASSERT_FALSE(world->keptRoots().empty());
  EXPECT_EQ(world->keptRoots()[0]->name(), "PluginManager");
  UntilScene("Loading");
  // The wait is measured on the unscaled clock; 0.05 s allows three frames either way.
  EXPECT_NEAR(world->unscaledTime(), 2.0, 0.05);
  EXPECT_TRUE(Shown("Canvas/LogoPanel"));
  EXPECT_FALSE(Shown("Canvas/PrivacyPanel"));
  Seconds(3.1);
  EXPECT_FALSE(Shown("Canvas/LogoPanel"));
  Tap("Canvas/PrivacyPanel/Window/PolicyLink");
  EXPECT_EQ(world->device().openedUrls, (std::vector<std::string>{"https://sitework.example.com/privacy-policy"}));
  EXPECT_TRUE(Shown("Canvas/PrivacyPanel"));
  Tap("Canvas/PrivacyPanel/Window/AcceptButton");
  EXPECT_TRUE(Shown("Canvas/LoadingPanel"));
  UntilScene("Mainmanu");
  Frames(1);

  EXPECT_EQ(Get<engine::Text>("Canvas/TopBar/CoinsText").text, "0");
  EXPECT_TRUE(Get<engine::Button>("Canvas/LevelPanel/Level1").interactable);
  for (int n = 2; n <= 5; ++n) {
    std::string level = "Canvas/LevelPanel/Level" + std::to_string(n);
    EXPECT_FALSE(Get<engine::Button>(level).interactable) << level;
    EXPECT_TRUE(Shown(level + "/Lock")) << level;
  }
  EXPECT_TRUE(Shown("Canvas/ControlPanel/SteeringButton/Selected"));
  EXPECT_FALSE(Shown("Canvas/ControlPanel/ButtonsButton/Selected"));
  EXPECT_TRUE(Shown("Canvas/ProfilePanel/CountryPanel"));
  EXPECT_FALSE(Shown("Canvas/ProfilePanel/AvatarPanel"));
  EXPECT_FALSE(Shown("Canvas/ProfilePanel/NamePanel"));
  EXPECT_FLOAT_EQ(Get<engine::Slider>("Canvas/SettingsPanel/Window/MusicSlider").value(), 1.0f);
  EXPECT_TRUE(Get<engine::AudioSource>("MenuMusic").isPlaying());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SceneFilesTest, ProfilePagesMarkersAndSave) {
  ToMainMenu();
  const std::string p = "Canvas/ProfilePanel/";
  EXPECT_TRUE(Shown(p + "CountryPanel/Country0/Selected"));
  Tap(p + "CountryPanel/Country3");
  Tap(p + "CountryPanel/Country5");
  // All six are checked while the page is still open: once it closes, Shown is false whatever the
  // marker says.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Shown(p + "CountryPanel/Country" + std::to_string(i) + "/Selected"), i == 5) << i;
  Tap(p + "CountryPanel/NextButton");
  Tap(p + "AvatarPanel/Avatar2");
  EXPECT_FALSE(Shown(p + "AvatarPanel/Avatar0/Selected"));
  Tap(p + "AvatarPanel/NextButton");
  Get<engine::InputField>(p + "NamePanel/NameField").SetText("Sam");
  Get<engine::InputField>(p + "NamePanel/AgeField").SetText("30");
  Tap(p + "NamePanel/SaveButton");
  EXPECT_FALSE(Shown("Canvas/ProfilePanel"));
  EXPECT_EQ(engine::Prefs::GetString("Name"), "Sam");
  EXPECT_EQ(engine::Prefs::GetString("Age"), "30");
  EXPECT_EQ(engine::Prefs::GetInt("PlayerIndex"), 2);
  EXPECT_EQ(engine::Prefs::GetInt("Profile"), 1);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SceneFilesTest, ControlChoicesMusicSettingsAndLevelStart) {
  using engine::vehicle::MobileControlStyle;
  using engine::vehicle::VehicleSettings;
  ToMainMenu();
  Tap("Canvas/ControlPanel/ButtonsButton");
  // The fallback of -1 tells the two stored choices, 1 and 0, from a missing key.
  EXPECT_EQ(engine::Prefs::GetInt("control", -1), 1);
  EXPECT_EQ(VehicleSettings::mobileController(), MobileControlStyle::TouchButtons);
  EXPECT_TRUE(Shown("Canvas/ControlPanel/ButtonsButton/Selected"));
  EXPECT_FALSE(Shown("Canvas/ControlPanel/SteeringButton/Selected"));
  Tap("Canvas/ControlPanel/SteeringButton");
  EXPECT_EQ(engine::Prefs::GetInt("control", -1), 0);
  EXPECT_TRUE(Shown("Canvas/ControlPanel/SteeringButton/Selected"));
  EXPECT_FALSE(Shown("Canvas/ControlPanel/ButtonsButton/Selected"));

  // Settings open: save mode on while the panel is up; saving turns it off.
  Tap("Canvas/TopBar/SettingsButton");
  auto& slider = Get<engine::Slider>("Canvas/SettingsPanel/Window/MusicSlider");
  slider.SetValue(0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Music", -1), 0.0f);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Music00"), 1.0f);
  EXPECT_FLOAT_EQ(Get<engine::AudioSource>("MenuMusic").volume, 0.0f);
  EXPECT_FLOAT_EQ(Get<engine::AudioSource>("ButtonSound").volume, 1.0f);
  Tap("Canvas/SettingsPanel/Window/SaveButton");
  EXPECT_FALSE(Shown("Canvas/SettingsPanel"));
  EXPECT_FLOAT_EQ(Get<engine::AudioSource>("ButtonSound").volume, 0.0f);
  // Save mode is off now, so 0.7 does not reach the store, where 0 stays, yet the level still sees
  // it as the last slider value.
  slider.SetValue(0.7f);
  Frames(1);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Music"), 0.0f);

  Tap("Canvas/LevelPanel/Level1");
  // Button names count from 1 and levelno from 0, so Level1 gives 0 and Level3 gives 2.
  EXPECT_EQ(game::Mainmanu::levelno, 0);
  EXPECT_TRUE(Shown("Canvas/LoadingPanel"));
  // At least 3 s of game time; longer while an ad countdown stops the clock.
  Seconds(2.9);
  EXPECT_EQ(scene(), "Mainmanu");
  UntilScene("GamePlay");
  // The menu is gone; its slider is remembered as it was left.
  EXPECT_FLOAT_EQ(game::AudioSystem1::SliderValue(), 0.7f);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SceneFilesTest, UnlockedLevelsOpenTheirButtons) {
  // lock2 opens the button at index 2, Level3. The locks stand alone: lock1 is missing, so Level2
  // stays closed although Level3 is open.
  store().Set("lock2", std::int32_t{1});
  store().Set("coinss", std::int32_t{400});
  ToMainMenu();
  EXPECT_EQ(Get<engine::Text>("Canvas/TopBar/CoinsText").text, "400");
  EXPECT_FALSE(Get<engine::Button>("Canvas/LevelPanel/Level2").interactable);
  EXPECT_TRUE(Get<engine::Button>("Canvas/LevelPanel/Level3").interactable);
  EXPECT_FALSE(Shown("Canvas/LevelPanel/Level3/Lock"));
  Tap("Canvas/LevelPanel/Level3");
  EXPECT_EQ(game::Mainmanu::levelno, 2);
  // No frame has run since the level was chosen, so the menu is still the active scene and its
  // quit button can be tapped.
  Tap("Canvas/QuitButton");
  EXPECT_TRUE(world->device().quitRequested);
}

}  // namespace
}  // namespace shelltest
