// The profile panel: one marker per page follows the last choice, and saving stores the
// entries as they stand.
#include <array>
#include <string>

#include "game/shell/Profile.h"
#include "platform/engine/widgets.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Builds the profile panel in code, drives it with pointer clicks and page calls, and checks
// markers, visible pages and stored values. Each choice button carries a hidden marker as its
// first child and a click handler that passes an index to the panel's component. A choice moves
// the marker on its own page and replaces the pending index, and SaveProfile writes that index
// with the two texts and closes the panel. Tests fill the fields only after Launch, since the
// objects do not exist before.
class ProfileTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    AddScene("Mainmanu", [this](engine::World& w) {
      auto panel = Make(w, "ProfilePanel");
      auto p = panel->AddComponent<game::Profile>();
      p->ProfilePanel = panel;
      p->countryPanel = Make(w, "CountryPanel", panel);
      p->AvatarPanel = Make(w, "AvatarPanel", panel, false);
      p->NamePanel = Make(w, "NamePanel", panel, false);
      for (int i = 0; i < 3; ++i) {
        countries[i] = ChoiceButton(w, p->countryPanel, "Country" + std::to_string(i), [p, i] { p->SelectCountry(i); });
        // Avatars pass 10 to 12, so a stored index shows which page it came from: avatar 2 stores
        // 12, country 1 would store 1.
        avatars[i] = ChoiceButton(w, p->AvatarPanel, "Avatar" + std::to_string(i), [p, i] { p->SelectPlayer(10 + i); });
      }
      // The first country is shown as chosen when the panel opens.
      countries[0]->GetChild(0)->SetActive(true);
      // PreCountry has to name the button whose marker is showing, so that the next choice can
      // hide it.
      p->PreCountry = countries[0];
      p->Name = Make(w, "NameField", p->NamePanel)->AddComponent<engine::Text>();
      p->AgeText = Make(w, "AgeField", p->NamePanel)->AddComponent<engine::Text>();
      profile = p;
    });
  }

  // A button whose first child is its marker, hidden until chosen.
  static Ref<GameObject> ChoiceButton(engine::World& w, const Ref<GameObject>& parent, std::string name,
                                      std::function<void()> onClick) {
    auto button = Make(w, std::move(name), parent);
    button->AddComponent<engine::Button>()->onClick.AddListener(std::move(onClick));
    // Must stay the first child added: the fixture finds the marker with GetChild(0).
    Make(w, "Marker", button, false);
    return button;
  }
  // Reads the marker's own flag, so the answer holds even when its page or the whole panel is
  // hidden, as after a save.
  static bool Marked(const Ref<GameObject>& button) { return button->GetChild(0)->activeSelf(); }

  Ref<game::Profile> profile;
  std::array<Ref<GameObject>, 3> countries, avatars;
};

TEST_F(ProfileTest, OnlyTheLastChosenCountryIsMarked) {
  Launch();
  engine::PointerClick(*countries[2]);
  engine::PointerClick(*countries[1]);
  engine::PointerClick(*countries[2]);
  EXPECT_FALSE(Marked(countries[0]));
  EXPECT_FALSE(Marked(countries[1]));
  EXPECT_TRUE(Marked(countries[2]));
  EXPECT_EQ(profile->PreCountry, countries[2]);
}

TEST_F(ProfileTest, PagesFollowCountryAvatarName) {
  Launch();
  profile->CountryNext();
  EXPECT_FALSE(profile->countryPanel->activeSelf());
  EXPECT_TRUE(profile->AvatarPanel->activeSelf());
  profile->AvatarNext();
  EXPECT_FALSE(profile->AvatarPanel->activeSelf());
  EXPECT_TRUE(profile->NamePanel->activeSelf());
}

// The stored index is that of the last choice, country or avatar; the two markers are apart.
TEST_F(ProfileTest, SaveStoresNameAgeAndTheLastChoice) {
  Launch();
  engine::PointerClick(*countries[1]);
  profile->CountryNext();
  engine::PointerClick(*avatars[2]);
  profile->AvatarNext();
  profile->Name->text = "Ann";
  profile->AgeText->text = "12";
  profile->SaveProfile();
  EXPECT_TRUE(Marked(countries[1]));
  EXPECT_TRUE(Marked(avatars[2]));
  EXPECT_EQ(engine::Prefs::GetString("Name"), "Ann");
  EXPECT_EQ(engine::Prefs::GetString("Age"), "12");
  EXPECT_EQ(engine::Prefs::GetInt("PlayerIndex"), 12);
  EXPECT_EQ(engine::Prefs::GetInt("Profile"), 1);
  EXPECT_FALSE(profile->ProfilePanel->activeSelf());
}

TEST_F(ProfileTest, SavingEmptyFieldsStoresTwoEmptyStrings) {
  Launch();
  profile->SaveProfile();
  for (const char* key : {"Name", "Age"}) {
    // Asks the store itself, so that a missing key is not taken for a stored empty string.
    auto stored = store().Get(key);
    ASSERT_TRUE(stored.has_value()) << key;
    ASSERT_TRUE(std::holds_alternative<std::string>(*stored)) << key;
    EXPECT_EQ(std::get<std::string>(*stored), "") << key;
  }
  // No choice was made, yet 0 must have been written: a missing key would give the fallback of -1.
  EXPECT_EQ(engine::Prefs::GetInt("PlayerIndex", -1), 0);
  EXPECT_EQ(engine::Prefs::GetInt("Profile"), 1);
  EXPECT_FALSE(profile->ProfilePanel->activeSelf());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shelltest
