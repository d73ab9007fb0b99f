// The in-app review component: the first one stays, later ones remove their object.
#include "services/InAppReview.h"

#include "platform/engine/game_object.h"

namespace game {

engine::Ref<InAppReview> InAppReview::instance_;

void InAppReview::Awake() {
  if (!instance_) {
    instance_ = engine::Ref<InAppReview>(this);
    return;
  }
  // Passes the game object, not just this component, so whatever else sits on a duplicate goes
  // with it. The first instance stays in instance_.
  engine::GameObject::Destroy(engine::Ref<engine::GameObject>(&gameObject()));
}

void RegisterInAppReview(engine::reflect::Registry& r) {
  // The two records describe the types of the component's ui and audioManager fields. A member
  // added to either struct stays unknown to the registry until it is listed here as well.
  r.Record<ReviewDialogUI>("ReviewDialogUI")
      .Field("reviewDialog", &ReviewDialogUI::reviewDialog)
      .Field("submitButton", &ReviewDialogUI::submitButton)
      .Field("laterButton", &ReviewDialogUI::laterButton)
      .Field("Title", &ReviewDialogUI::Title)
      .Field("stars", &ReviewDialogUI::stars)
      .Field("SelectedStars", &ReviewDialogUI::SelectedStars);
  r.Record<AudioManager>("AudioManager")
      .Field("audioSource", &AudioManager::audioSource)
      .Field("sadClip", &AudioManager::sadClip)
      .Field("happyClip", &AudioManager::happyClip)
      .Field("clickClip", &AudioManager::clickClip)
      .Field("openDialogClip", &AudioManager::openDialogClip);
  // The registered name Instance leads to the private static instance_, which this function may
  // address as a friend.
  r.Component<InAppReview>("InAppReview")
      .StaticField("Instance", &InAppReview::instance_)
      .Field("ui", &InAppReview::ui)
      .Field("audioManager", &InAppReview::audioManager);
}

}  // namespace game
