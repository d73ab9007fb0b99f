// The profile panel of the main menu: country, avatar, then name and age, stored on save.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/widgets.h"

namespace game {

class Profile : public engine::Component {
 public:
  // Set in the scene. PreCountry and PrePlayer may be preset to the buttons shown as chosen.
  engine::Ref<engine::GameObject> ProfilePanel;
  engine::Ref<engine::GameObject> PreCountry;
  engine::Ref<engine::GameObject> PrePlayer;
  engine::Ref<engine::GameObject> countryPanel;  // page 1
  engine::Ref<engine::GameObject> AvatarPanel;   // page 2
  engine::Ref<engine::GameObject> NamePanel;     // page 3
  engine::Ref<engine::Text> AgeText;
  engine::Ref<engine::Text> Name;

  // Bound to each country / avatar button with its index. The pressed button is the event
  // system's selection; its first child is the marker shown while it is the chosen one.
  void SelectCountry(int country);
  void SelectPlayer(int country);
  void CountryNext();
  void AvatarNext();
  void SaveProfile();

 private:
  friend void RegisterProfile(engine::reflect::Registry& r);
  // Moves the chosen marker from `previous` to the button just pressed.
  void Choose(int index, engine::Ref<engine::GameObject>& previous);

  engine::Ref<engine::GameObject> SelectedBtn;
  int Indx = 0;  // the last country or avatar index chosen: what "PlayerIndex" stores
};

void RegisterProfile(engine::reflect::Registry& r);

}  // namespace game
