/*
 * Opens SDL's default audio device and feeds it from a mixer. SDL runs Callback on its own thread,
 * so Update prepares the voices unlocked and takes the device lock only to apply them. If opening
 * fails, device_ stays 0 and Update does nothing.
 */
#include "app/desktop/sound.h"

#include <SDL.h>

namespace desktop {

Sound::Sound() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Sound::Callback;
  want.userdata = this;
  // The mixer exists before the device can call back into it.
  mixer_ = std::make_unique<render::Mixer>(want.freq, want.channels);
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return;
  if (have.freq != want.freq || have.channels != want.channels) {
    SDL_LockAudioDevice(device_);
    mixer_ = std::make_unique<render::Mixer>(have.freq, have.channels);
    SDL_UnlockAudioDevice(device_);
  }
  SDL_PauseAudioDevice(device_, 0);
}

Sound::~Sound() {
  // Closing ends the callbacks before mixer_, which they use, is destroyed after this body.
  if (device_) SDL_CloseAudioDevice(device_);
}

void Sound::Update(engine::World& world) {
  if (!device_) return;
  render::Mixer::Playing playing = mixer_->Prepare(world);
  SDL_LockAudioDevice(device_);
  mixer_->Apply(playing);
  SDL_UnlockAudioDevice(device_);
}

void Sound::Callback(void* self, std::uint8_t* stream, int bytes) {
  render::Mixer& mixer = *static_cast<Sound*>(self)->mixer_;
  // Bytes to samples to frames: 8192 bytes are 2048 floats, or 1024 stereo frames.
  int frames = bytes / static_cast<int>(sizeof(float)) / mixer.channels();
  mixer.Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace desktop
