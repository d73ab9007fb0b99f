// The "Loading" scene's controller: the logo, then the privacy notice, then the loading panel
// on the way to the main menu.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"

namespace game {

class Loading : public engine::Component {
 public:
  // Set in the scene: the logo shown at start, the loading panel, the privacy notice.
  engine::Ref<engine::GameObject> logopnl;
  engine::Ref<engine::GameObject> lodingpnl;
  engine::Ref<engine::GameObject> privacypnl;

  void Start() override;
  engine::Routine loading();
  // The privacy notice's accept button.
  void okprivcy();
  engine::Routine okprivcycall();
  // The policy link; the address comes from the link's binding.
  void OpenUrl(std::string url);

 private:
  friend void RegisterLoading(engine::reflect::Registry& r);
  // Start the timed routines under their own names (also what their registered operations do).
  void Startloading() { StartCoroutine("loading", loading()); }
  void Startokprivcycall() { StartCoroutine("okprivcycall", okprivcycall()); }
};

void RegisterLoading(engine::reflect::Registry& r);

}  // namespace game
