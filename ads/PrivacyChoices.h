// The settings' "Privacy choices" entry: on screen only where the consent component says the
// privacy options are required (known once the consent information is updated), and a tap on
// it opens them. It sits on the settings window and keeps its entry in step while the window is
// up.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/reflect.h"

namespace game {

class PrivacyChoices : public engine::Component {
 public:
  engine::Ref<engine::GameObject> entry;  // the entry's button, set in the scene

  void OnEnable() override;
  void Update() override;
  // Bound to the entry's tap.
  void Open();

 private:
  void ShowEntryWhenRequired();
};

void RegisterPrivacyChoices(engine::reflect::Registry& registry);

}  // namespace game
