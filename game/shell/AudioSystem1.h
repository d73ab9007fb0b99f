// The music settings: one slider sets the game's music volume. It is restored from the store
// when the settings start and written back every frame while save mode is on. Elsewhere the
// slider is an on/off switch: readers only ask whether it is at 0.
#pragma once

#include <optional>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/widgets.h"

namespace game {

class AudioSystem1 : public engine::Component {
 public:
  // The settings instance that started last. Once its scene has been left this reads as
  // missing; read the slider through SliderValue() / SliderIsZero(), which remember it.
  static engine::Ref<AudioSystem1> intts;

  // Set in the scene.
  engine::Ref<engine::Slider> Music;
  engine::Ref<engine::AudioSource> MusicClip;  // the settings scene's own music
  engine::Ref<engine::AudioSource> btn;        // the button sound

  // The value of the last started settings' slider: live while its scene is up, and after
  // that scene has been left the value it had when it was left. Before any settings instance
  // has started there is no slider to ask; it then reads as 1, above 0, so sound is on.
  static float SliderValue();
  static bool SliderIsZero() { return SliderValue() == 0.0f; }
  // Back to "no settings started yet", for a new run in the same process.
  static void ForgetLastSlider();

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Save mode: 1 stores the slider every frame, 0 stops storing.
  void Button(int i);
  // Applies the slider to the button sound: 0 silences it, above 0 plays it at full volume.
  void settingsave();

 private:
  friend void RegisterAudioSystem1(engine::reflect::Registry& r);
  // Keeps the slider's value for readers that come after this scene (no error if it is gone).
  void Remember() const;

  int S = 0;

  static std::optional<float> lastValue_;
};

void RegisterAudioSystem1(engine::reflect::Registry& r);

}  // namespace game
