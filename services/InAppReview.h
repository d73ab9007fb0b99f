// The in-app review prompt's scene parts: a dialog with stars and two buttons, and its sounds.
// Only the singleton rule has behaviour so far.
#pragma once

#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/widgets.h"

namespace game {

struct ReviewDialogUI {
  engine::Ref<engine::GameObject> reviewDialog;
  engine::Ref<engine::Button> submitButton;
  engine::Ref<engine::Button> laterButton;
  engine::Ref<engine::Text> Title;
  std::vector<engine::Ref<engine::GameObject>> stars;
  int SelectedStars = 0;
};

struct AudioManager {
  engine::Ref<engine::AudioSource> audioSource;
  engine::ClipRef sadClip;
  engine::ClipRef happyClip;
  engine::ClipRef clickClip;
  engine::ClipRef openDialogClip;
};

class InAppReview : public engine::Component {
 public:
  static engine::Ref<InAppReview> Instance() { return instance_; }

  ReviewDialogUI ui;
  AudioManager audioManager;

  void Awake() override;

 private:
  friend void RegisterInAppReview(engine::reflect::Registry& r);
  static engine::Ref<InAppReview> instance_;
};

void RegisterInAppReview(engine::reflect::Registry& r);

}  // namespace game
