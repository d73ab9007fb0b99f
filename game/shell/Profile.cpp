/*
 * Walks the player through three pages by switching one panel off and the next on, and writes to
 * the store only at the end. Country and avatar presses both go through Choose, which records the
 * index and moves the marker. SaveProfile then stores the texts and the index and closes the
 * panel.
 */
#include "game/shell/Profile.h"

#include "ads/AdsController.h"
#include "game/shell/StoredKeys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/store.h"

namespace game {

// Must run from a button press, because the button is taken from the event system's current
// selection. `previous` is a reference to PreCountry or PrePlayer, so each page keeps its own
// marker.
void Profile::Choose(int index, engine::Ref<engine::GameObject>& previous) {
  Indx = index;
  // The old marker goes off before the new one goes on, so pressing the same button twice leaves
  // its marker showing.
  if (previous) previous->GetChild(0)->SetActive(false);
  SelectedBtn = engine::EventSystem::currentSelectedGameObject();
  SelectedBtn->GetChild(0)->SetActive(true);
  previous = SelectedBtn;
}

void Profile::SelectCountry(int country) { Choose(country, PreCountry); }

// Avatars share Indx with the countries, so the later choice is the one stored.
void Profile::SelectPlayer(int country) { Choose(country, PrePlayer); }

void Profile::CountryNext() {
  // The page changes in this same call, without waiting for the ad.
  if (AdsController::Instance) AdsController::Instance->ShowInterstitialAd_Loading_Admob();
  countryPanel->SetActive(false);
  AvatarPanel->SetActive(true);
}

void Profile::AvatarNext() {
  AvatarPanel->SetActive(false);
  NamePanel->SetActive(true);
}

void Profile::SaveProfile() {
  if (AdsController::Instance) AdsController::Instance->ShowInterstitialAd_Loading_Admob();
  // Whatever the fields show is stored, empty text included.
  engine::Prefs::SetString(keys::Name, Name->text);
  engine::Prefs::SetString(keys::Age, AgeText->text);
  // Country 3 followed by avatar 1 stores 1.
  engine::Prefs::SetInt(keys::PlayerIndex, Indx);
  // While this key holds 1, Mainmanu::Start does not switch the profile panel on.
  engine::Prefs::SetInt(keys::Profile, 1);
  ProfilePanel->SetActive(false);
}

void RegisterProfile(engine::reflect::Registry& r) {
  r.Component<Profile>("Profile")
      .Field("SelectedBtn", &Profile::SelectedBtn)
      .Field("ProfilePanel", &Profile::ProfilePanel)
      .Field("PreCountry", &Profile::PreCountry)
      .Field("PrePlayer", &Profile::PrePlayer)
      .Field("countryPanel", &Profile::countryPanel)
      .Field("AvatarPanel", &Profile::AvatarPanel)
      .Field("NamePanel", &Profile::NamePanel)
      .Field("AgeText", &Profile::AgeText)
      .Field("Name", &Profile::Name)
      .Field("Indx", &Profile::Indx)
      .Method("SelectCountry", &Profile::SelectCountry)
      .Method("SelectPlayer", &Profile::SelectPlayer)
      .Method("CountryNext", &Profile::CountryNext)
      .Method("AvatarNext", &Profile::AvatarNext)
      .Method("SaveProfile", &Profile::SaveProfile);
}

}  // namespace game
