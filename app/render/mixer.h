// Sound without a device: every clip the scenes name is synthesized on first use (no sound
// files), and after every frame the mixer is told which audio sources play which clip at which
// volume, exactly as the sources' state says; the front end's audio device pulls the mix.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/memory_use.h"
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
  // A clip as the mixer keeps it: 16 bits a sample, half what floats take (the music is most of
  // it), over twice the full scale, since a synthesized clip may reach past 1.
  using Clip = std::vector<std::int16_t>;
  static constexpr float kClipScale = 2.0f;

  Mixer(int rate, int channels);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // What plays after a frame, read from the world (on the frame's thread, the mix running on).
  struct Playing {
    std::vector<const engine::AudioSource*> sources;
    std::vector<std::shared_ptr<const Clip>> samples;
  };
  Playing Prepare(engine::World& world);
  // Brings the voices in line with it; where the device mixes on a thread of its own, under its lock.
  void Apply(const Playing& playing);
  // The next frames, interleaved: channels() floats a frame.
  void Mix(float* out, int frames);

  int rate() const { return rate_; }
  int channels() const { return channels_; }

 private:
  struct Voice {
    std::shared_ptr<const Clip> samples;
    std::size_t position = 0;
    bool loop = false;
    float gain = 0.0f;  // now, ramped towards target to avoid clicks
    float target = 0.0f;
    long long playCount = -1;
    const void* clip = nullptr;
    bool seen = false;
  };
  std::shared_ptr<const Clip> ClipSamples(const std::string& name);

  int rate_;
  int channels_;
  std::map<std::string, std::shared_ptr<const Clip>> clips_;
  std::map<const void*, Voice> voices_;  // by audio source
  engine::MemorySource memory_{engine::MemoryKind::Heap, "sounds", [this] {
                                 long long bytes = 0;
                                 for (const auto& [name, samples] : clips_)
                                   bytes += static_cast<long long>(samples->capacity() * sizeof(std::int16_t));
                                 return bytes;
                               }};
};

}  // namespace render
