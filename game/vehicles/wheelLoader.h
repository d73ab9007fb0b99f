// The wheel loader's working control: a slider drives the working animation and the motor
// sound, and three stage buttons act once the slider is at its top.
#pragma once

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/effects.h"
#include "platform/engine/reflect.h"
#include "platform/engine/widgets.h"

namespace game {

class wheelLoader : public engine::Component {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::AudioSource> audioSource;
  float maxVolume = 1.0f;  // volume at slider value 1

  void Start() override;
  void comp();
  void dumper();
  void dumper2();

  friend void RegisterwheelLoader(engine::reflect::Registry& registry);

 private:
  void OnSliderValueChanged(float value);
  // True only when the slider on `slider`'s object reads exactly its top value.
  bool AtTop() const;
};

void RegisterwheelLoader(engine::reflect::Registry& registry);

}  // namespace game
