// Applies the stored music volume to a scene's own music sources when that scene starts.
#pragma once

#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class AudioSystemSet : public engine::Component {
 public:
  // Set in the scene.
  engine::Ref<engine::AudioSource> MusicClip;                 // the scene's main music
  std::vector<engine::Ref<engine::AudioSource>> MusicsClipS;  // further music sources
  // Set at start: true when the music slider is at 0.
  bool All_Misics = false;

  void Start() override;

 private:
  friend void RegisterAudioSystemSet(engine::reflect::Registry& r);
  int i = 0;  // the one source of MusicsClipS that receives the stored volume
};

void RegisterAudioSystemSet(engine::reflect::Registry& r);

}  // namespace game
