// Sound without a device: every clip the scenes name is synthesized on first use (no sound
// files), and after every frame the mixer is told which audio sources play which clip at which
// volume, exactly as the sources' state says; the front end's audio device pulls the mix.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace engine {
class AudioSource;
}

namespace render {

// A clip made from its name: music for "*_theme", a click, a chime, engines, hydraulics, the
// arm's stop, rubble; a short soft tone for any other name.
std::vector<float> SynthesizeClip(const std::string& name, int sampleRate, bool* loops);

class Mixer {
 public:
  Mixer(int rate, int channels);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // What plays after a frame, read from the world (on the frame's thread, the mix running on).
  struct Playing {
    std::vector<const engine::AudioSource*> sources;
    std::vector<std::shared_ptr<const std::vector<float>>> samples;
  };
  Playing Prepare(engine::World& world);
  // Brings the voices in line with it; where the device mixes on a thread of its own, under its lock.
  void Apply(const Playing& playing);
  // The next frames, interleaved: channels() floats a frame.
  void Mix(float* out, int frames);

  int rate() const { return rate_; }
  int channels() const { return channels_; }

 private:
  using Samples = std::vector<float>;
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
  std::shared_ptr<const Samples> ClipSamples(const std::string& name);

  int rate_;
  int channels_;
  std::map<std::string, std::shared_ptr<const Samples>> clips_;
  std::map<const void*, Voice> voices_;  // by audio source
};

}  // namespace render
