/*
 * Runs once at scene start, combining the remembered slider state from AudioSystem1 with the
 * volume in the store.
 */
#include "game/shell/AudioSystemSet.h"

#include "game/shell/AudioSystem1.h"
#include "game/shell/StoredKeys.h"
#include "platform/engine/errors.h"
#include "platform/engine/store.h"

namespace game {

void AudioSystemSet::Start() {
  // With no music settings started yet the slider counts as above 0 (see SliderValue).
  All_Misics = AudioSystem1::SliderIsZero();
  // Until a volume has been saved, the sources keep the volumes the scene gave them.
  const bool saved = engine::Prefs::GetFloat(keys::MusicSaved) == 1.0f;
  const float music = engine::Prefs::GetFloat(keys::Music);
  if (saved) MusicClip->volume = music;
  // The loop silences entry i as well, so its volume has to be set afterwards. With the slider
  // above 0 this list is left untouched.
  if (All_Misics && saved) {
    for (auto& source : MusicsClipS) source->volume = 0.0f;
    engine::At(MusicsClipS, i)->volume = music;
  }
}

void RegisterAudioSystemSet(engine::reflect::Registry& r) {
  r.Component<AudioSystemSet>("AudioSystemSet")
      .Field("MusicClip", &AudioSystemSet::MusicClip)
      .Field("All_Misics", &AudioSystemSet::All_Misics)
      .Field("MusicsClipS", &AudioSystemSet::MusicsClipS)
      .Field("i", &AudioSystemSet::i);
}

}  // namespace game
