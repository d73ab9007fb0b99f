// Sound on the desktop: the shared mixer (render/mixer.h) played through SDL's audio device.
#pragma once

#include <cstdint>
#include <memory>

#include "app/render/mixer.h"
#include "platform/engine/world.h"

namespace desktop {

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
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;              // SDL's audio device id; 0: none
  std::unique_ptr<render::Mixer> mixer_;  // touched under the device lock
};

}  // namespace desktop
