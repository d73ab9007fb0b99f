/*
 * Tracks what each audio source is playing and shares clips by name. Play, Pause, UnPause and Stop
 * move a source between stopped, playing and paused, while Update advances its position and ends
 * or restarts the clip. No sound is produced here.
 */
#include "audio.h"

#include <map>
#include <mutex>

#include "reflect.h"
#include "time.h"

namespace engine {

// The first positive length sticks: Named("a") creates the clip with 0, Named("a", 2) sets 2, and
// a later Named("a", 3) still returns 2.
std::shared_ptr<const AudioClip> AudioClip::Named(std::string_view name, float length) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
  std::lock_guard lock(mutex);
  auto it = clips.find(name);
  if (it == clips.end()) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->length = length;
    it = clips.emplace(clip->name, clip).first;
  } else if (length > 0 && it->second->length == 0) {
    it->second->length = length;
  }
  return it->second;
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  position_ = 0.0f;
  ++playCount_;
}

// Pausing a stopped source leaves paused_ unset, so UnPause cannot start something that was never
// playing.
void AudioSource::Pause() {
  if (playing_) paused_ = true;
  playing_ = false;
}

void AudioSource::UnPause() {
  if (paused_) playing_ = true;
  paused_ = false;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // A disabled source falls silent; enabling it again starts over only with playOnAwake.
  playing_ = false;
}

void AudioSource::Update() {
  if (!playing_) return;
  // Unscaled time, so playback ignores the game's time scale.
  position_ += Time::unscaledDeltaTime();
  if (clip && clip->length > 0 && position_ >= clip->length) {
    if (loop)
      position_ = 0.0f;
    else
      Stop();
  }
}

// ---- registration ------------------------------------------------------------------------------

void RegisterAudioSource(reflect::Registry& r) {
  r.Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Method("Play", &AudioSource::Play)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause)
      .Method("Stop", &AudioSource::Stop);
}

}  // namespace engine
