// Audio sources and clips. Sources keep the playback state the game reads; front ends turn it
// into sound.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "component.h"
#include "reflect_types.h"

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0.0f;  // seconds; 0 plays until stopped
  // The clip registered under this name, created on first use (clips are looked up by name).
  static std::shared_ptr<const AudioClip> Named(std::string_view name, float length = 0.0f);
};
using ClipRef = std::shared_ptr<const AudioClip>;

// A clip field reads and writes the clip's name.
template <>
struct reflect::Describe<ClipRef> {
  static const Type* Get() { return ClipType(); }
};

class AudioSource : public Component {
 public:
  ClipRef clip;
  bool loop = false;
  float volume = 1.0f;
  bool playOnAwake = false;
  bool mute = false;

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const { return playing_; }
  long long playCount() const { return playCount_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;  // a clip that is not looped ends after its length

 private:
  bool playing_ = false;
  bool paused_ = false;
  float position_ = 0.0f;
  long long playCount_ = 0;
};

namespace reflect {
class Registry;
}
// Registers the component type, its fields and operations under the names scenes use.
void RegisterAudioSource(reflect::Registry& registry);

}  // namespace engine
