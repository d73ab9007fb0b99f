#include "game/vehicles/wheelLoader.h"

#include "game/levels/Gamemanager.h"
#include "platform/engine/errors.h"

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

bool wheelLoader::AtTop() const { return slider->gameObject().GetComponent<engine::Slider>()->value() == 1.0f; }

}  // namespace game

namespace game {

void RegisterwheelLoader(engine::reflect::Registry& r) {
  r.Component<wheelLoader>("wheelLoader")
      .Field("slider", &wheelLoader::slider)
      .Field("animator", &wheelLoader::animator)
      .Field("audioSource", &wheelLoader::audioSource)
      .Field("maxVolume", &wheelLoader::maxVolume)
      .Method("comp", &wheelLoader::comp)
      .Method("dumper", &wheelLoader::dumper)
      .Method("dumper2", &wheelLoader::dumper2);
}

}  // namespace game

// ---- stage buttons ----------------------------------------------------------------------------------

namespace game {

void wheelLoader::comp() {
  if (!AtTop()) return;
  auto& gm = *Gamemanager::instance;
  gm.playerbtns->SetActive(true);
  engine::At(gm.scene_lvl_3, 3)->SetActive(false);
}

void wheelLoader::dumper() {
  if (!AtTop()) return;
  auto& gm = *Gamemanager::instance;
  gm.StartCoroutine("Grill_lvl2_Call", gm.Grill_lvl2_Call());
  engine::At(gm.scene_lvl_4, 10)->SetActive(false);
}

void wheelLoader::dumper2() {
  if (!AtTop()) return;
  auto& gm = *Gamemanager::instance;
  gm.StartCoroutine("Grill_lvl2_Call", gm.Grill_lvl2_Call());
  engine::At(gm.scene_lvl_5, 3)->SetActive(false);
}

}  // namespace game
