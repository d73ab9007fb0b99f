#include "game/vehicles/wheel_loader.h"

namespace game {

void wheelLoader::Start() {
  // Registered once; a change before this reaches no handler. The listener holds a weak
  // reference so a destroyed loader is never called through the slider.
  engine::Ref<wheelLoader> self(this);
  slider->onValueChanged.AddListener([self](float value) {
    if (auto* loader = self.get()) loader->OnSliderValueChanged(value);
  });
}

void wheelLoader::OnSliderValueChanged(float value) {
  animator->SetFloat("SliderValue", value);
  audioSource->volume = maxVolume * value;
  // Never stopped here: at value 0 the motor keeps playing, silently.
  if (!audioSource->isPlaying()) audioSource->Play();
}

bool wheelLoader::AtTop() const {
  return slider->gameObject().GetComponent<engine::Slider>()->value() == 1.0f;
}

}  // namespace game

namespace game {

void RegisterwheelLoader(engine::reflect::Registry& r) {
  r.Component<wheelLoader>("wheelLoader")
      .Field("slider", &wheelLoader::slider)
      .Field("animator", &wheelLoader::animator)
      .Field("audioSource", &wheelLoader::audioSource)
      .Field("maxVolume", &wheelLoader::maxVolume)
      .Method("OnSliderValueChanged", &wheelLoader::OnSliderValueChanged);
}

}  // namespace game
