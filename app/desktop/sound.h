// Sound: every clip the scenes name is synthesized when the window opens (no sound files), and
// after every frame the mixer is told which audio sources play which clip at which volume,
// exactly as the sources' state says; it plays them through SDL's audio device.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace desktop {

// A clip made from its name: music for "*_theme", a click, a chime, engines, hydraulics, the
// arm's stop, rubble; a short soft tone for any other name.
std::vector<float> SynthesizeClip(const std::string& name, int sampleRate, bool* loops);

class Sound {
 public:
  Sound();
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // False when no audio device could be opened (the game plays on in silence).
  bool open() const { return device_ != 0; }
  // Brings the voices in line with the world's audio sources.
  void Update(engine::World& world);

 private:
  struct Samples {
    std::vector<float> data;
  };
  struct Voice {
    std::shared_ptr<const Samples> samples;
    std::size_t position = 0;
    bool loop = false;
    float gain = 0.0f;  // now, ramped towards target to avoid clicks
    float target = 0.0f;
    long long playCount = -1;
    const void* clip = nullptr;
    bool seen = false;
  };
  static void Callback(void* self, std::uint8_t* stream, int bytes);
  void Mix(float* out, int frames);
  std::shared_ptr<const Samples> ClipSamples(const std::string& name);

  std::uint32_t device_ = 0;  // SDL's audio device id; 0: none
  int rate_ = 44100;
  int channels_ = 2;
  std::map<std::string, std::shared_ptr<const Samples>> clips_;
  std::map<const void*, Voice> voices_;  // by audio source, touched under the device lock
};

}  // namespace desktop
