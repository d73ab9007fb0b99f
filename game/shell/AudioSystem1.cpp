#include "game/shell/AudioSystem1.h"

#include "game/shell/StoredKeys.h"
#include "platform/engine/store.h"

namespace game {

engine::Ref<AudioSystem1> AudioSystem1::intts;
std::optional<float> AudioSystem1::lastValue_;

namespace {

// 0 silences, above 0 is full volume whatever the slider says, below 0 leaves the source alone.
void ApplyOnOff(float slider, engine::AudioSource& source) {
  if (slider == 0.0f)
    source.volume = 0.0f;
  else if (slider > 0.0f)
    source.volume = 1.0f;
}

}  // namespace

float AudioSystem1::SliderValue() {
  if (intts) return intts->Music->value();
  // No settings instance has started yet: treat the slider as above 0 (sound on).
  return lastValue_.value_or(1.0f);
}

void AudioSystem1::Remember() const {
  // Only the current settings speak for the slider; an older instance still alive does not.
  // (Compared through the weak handle: while this is being destroyed it no longer reads as live.)
  if (intts.weak().lock().get() != this) return;
  if (auto* slider = Music.get()) lastValue_ = slider->value();
}

void AudioSystem1::ForgetLastSlider() {
  intts.reset();
  lastValue_.reset();
}

void AudioSystem1::Start() {
  intts = engine::Ref<AudioSystem1>(this);
  // "Music" only counts once a volume has been saved; before that the scene's value stands.
  if (engine::Prefs::GetFloat(keys::MusicSaved) == 1.0f) Music->SetValue(engine::Prefs::GetFloat(keys::Music));
  const float value = Music->value();
  lastValue_ = value;
  if (value == 0.0f || value > 0.0f) {
    ApplyOnOff(value, *MusicClip);
    ApplyOnOff(value, *btn);
  }
}

void AudioSystem1::Update() {
  Remember();
  if (S != 1) return;
  const float value = Music->value();
  engine::Prefs::SetFloat(keys::Music, value);
  engine::Prefs::SetFloat(keys::MusicSaved, 1.0f);
  MusicClip->volume = value;
}

// Leaving the scene disables and then destroys this instance; the slider may already be gone.
void AudioSystem1::OnDisable() { Remember(); }
void AudioSystem1::OnDestroy() { Remember(); }

void AudioSystem1::Button(int i) { S = i; }

void AudioSystem1::settingsave() { ApplyOnOff(Music->value(), *btn); }

void RegisterAudioSystem1(engine::reflect::Registry& r) {
  r.Component<AudioSystem1>("AudioSystem1")
      .StaticField("intts", &AudioSystem1::intts)
      .Field("Music", &AudioSystem1::Music)
      .Field("MusicClip", &AudioSystem1::MusicClip)
      .Field("btn", &AudioSystem1::btn)
      .Field("S", &AudioSystem1::S)
      .Method("Button", &AudioSystem1::Button)
      .Method("settingsave", &AudioSystem1::settingsave);
}

}  // namespace game
