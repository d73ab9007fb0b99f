/*
 * Builds sounds from formulas and mixes the ones in use into one output buffer. SynthesizeClip
 * picks a generator by name, and ClipSamples keeps its result as 16-bit samples, made once per
 * name. After a frame, Prepare gathers the audible sources with their samples, and Apply turns
 * that list into voices keyed by the source's address. Mix then advances those voices and sums
 * them. Prepare leaves the voices alone, so it can run while Mix does; Apply and Mix both change
 * them and must not overlap.
 */
#include "app/render/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "platform/engine/audio.h"

namespace render {
namespace {

constexpr float kPi = 3.14159265f;

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// Music: a bass line, chords and a melody on a pentatonic scale, one bar repeated with
// variations; menu and level themes differ in key and tempo.
std::vector<float> Music(int rate, bool menu) {
  const float beat = menu ? 0.5f : 0.4f;
  const int steps = 32;
  const int root = menu ? -9 : -7;  // C or D
  std::vector<float> out(static_cast<std::size_t>(beat * steps * static_cast<float>(rate)), 0.0f);
  const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
  // Indices into scale, one a beat; -1 is a rest. With the menu's root of -9, index 2 plays
  // Note(-9 + 12 + 4), which is Note(7).
  const int melody[] = {0, 2, 4, 3, 4, 5, 4, 2, 1, 2, 4, 2, 0, 1,  2, -1,
                        0, 2, 4, 5, 7, 5, 4, 2, 3, 4, 2, 1, 0, -1, 0, -1};
  const int bass[] = {0, 0, 5, 5, 3, 3, 4, 4};
  auto add = [&](float start, float length, float freq, float level, bool soft) {
    std::size_t first = static_cast<std::size_t>(start * static_cast<float>(rate));
    std::size_t count = static_cast<std::size_t>(length * static_cast<float>(rate));
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(rate);
      float env = std::min(1.0f, t * 80.0f) * std::exp(-t * (soft ? 2.5f : 5.0f));
      float phase = 2 * kPi * freq * t;
      float tone = soft ? std::sin(phase) : std::sin(phase) + 0.3f * std::sin(2 * phase) + 0.1f * std::sin(3 * phase);
      out[first + i] += level * env * tone;
    }
  };
  for (int i = 0; i < steps; ++i) {
    float at = static_cast<float>(i) * beat;
    if (melody[i] >= 0) add(at, beat * 1.5f, Note(root + 12 + scale[melody[i]]), 0.18f, false);
    // Every fourth beat brings a bass note, its octave and a major third above that. Step 8 reads
    // bass[2] = 5, so degree is 12 and the menu's bass plays Note(-9), middle C.
    if (i % 4 == 0) {
      int degree = scale[bass[(i / 4) % 8]];
      add(at, beat * 4, Note(root - 12 + degree), 0.22f, true);
      add(at, beat * 4, Note(root + degree), 0.07f, true);
      add(at, beat * 4, Note(root + degree + 4), 0.06f, true);
    }
  }
  return out;
}

// A motor: a low pulse and its harmonics with a little roughness; whole cycles in one second so
// the loop is seamless.
std::vector<float> Motor(int rate, float base, float roughness) {
  std::vector<float> out(static_cast<std::size_t>(rate));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  float low = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    float phase = 2 * kPi * base * t;
    // The last term runs at half the base frequency, so base must be an even whole number for
    // every sine to end the second on a full cycle: 38 gives 19 cycles.
    float v = 0.5f * std::sin(phase) + 0.25f * std::sin(2 * phase) + 0.15f * std::sin(3 * phase + 0.5f) +
              0.1f * std::sin(0.5f * phase);
    // Low-passed noise: each sample moves a twentieth of the way to a new random value. It scales
    // the tone's loudness instead of being added, so the motor runs unevenly rather than hissing.
    low += 0.05f * (noise(random) - low);
    out[i] = 0.45f * (v * (1.0f + roughness * low * 4.0f));
  }
  return out;
}

// Hydraulics and winches: a whine over hiss.
std::vector<float> Whine(int rate, float freq) {
  std::vector<float> out(static_cast<std::size_t>(rate));
  std::mt19937 random(11);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  float band = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    band += 0.2f * (noise(random) - band);
    out[i] = 0.18f * std::sin(2 * kPi * freq * t) + 0.09f * std::sin(2 * kPi * freq * 2 * t) + 0.2f * band;
  }
  return out;
}

// Two seconds of noise filtered to a rumble, with a crackle at about one sample in 900, some 53 a
// second at 48000 Hz. The fixed seed gives the same samples on each call.
std::vector<float> Rubble(int rate) {
  std::vector<float> out(static_cast<std::size_t>(rate) * 2);
  std::mt19937 random(13);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  float low = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    low += 0.03f * (noise(random) - low);
    float crackle = (random() % 900 == 0) ? noise(random) : 0.0f;
    out[i] = 1.6f * low + 0.6f * crackle;
  }
  return out;
}

// Struck notes, each starting spacing seconds after the one before and ringing on to the end of
// the clip. With a spacing of 0.09 the fourth starts at 0.27 s. The weaker overtone at 2.76 times
// the pitch is not a whole multiple, which gives a bell-like ring.
std::vector<float> Decaying(int rate, float seconds, const std::vector<float>& freqs, float decay, float spacing) {
  std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(rate)), 0.0f);
  for (std::size_t k = 0; k < freqs.size(); ++k) {
    std::size_t first = static_cast<std::size_t>(spacing * static_cast<float>(k) * static_cast<float>(rate));
    for (std::size_t i = first; i < out.size(); ++i) {
      float t = static_cast<float>(i - first) / static_cast<float>(rate);
      out[i] += 0.3f * std::min(1.0f, t * 400.0f) * std::exp(-t * decay) *
                (std::sin(2 * kPi * freqs[k] * t) + 0.2f * std::sin(2 * kPi * freqs[k] * 2.76f * t));
    }
  }
  return out;
}

bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

}  // namespace

// The first test that matches wins, so their order matters: a name with both "arm" and "stop" gets
// the thud that ends, not the looping whine. loops is written on every path and must not be null.
std::vector<float> SynthesizeClip(const std::string& name, int rate, bool* loops) {
  *loops = true;
  if (Has(name, "_theme")) return Music(rate, Has(name, "menu"));
  if (Has(name, "stop")) {
    *loops = false;
    // The arm coming to rest: a thud and a sigh of the valves.
    std::vector<float> out = Decaying(rate, 0.6f, {70.0f, 110.0f}, 9.0f, 0.0f);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] += 0.12f * noise(random) * std::exp(-static_cast<float>(i) / static_cast<float>(rate) * 6.0f);
    return out;
  }
  if (Has(name, "engine") || Has(name, "idle"))
    return Motor(rate,
                 Has(name, "truck")       ? 38.0f
                 : Has(name, "crane")     ? 32.0f
                 : Has(name, "loader")    ? 42.0f
                 : Has(name, "excavator") ? 30.0f
                                          : 46.0f,
                 0.5f);
  if (Has(name, "hydraulic") || Has(name, "arm") || Has(name, "winch"))
    return Whine(rate, Has(name, "winch") ? 180.0f : Has(name, "arm") ? 240.0f : 210.0f);
  if (Has(name, "rock") || Has(name, "pour") || Has(name, "breaking")) return Rubble(rate);
  *loops = false;
  if (Has(name, "click")) {
    std::vector<float> out = Decaying(rate, 0.06f, {1800.0f, 900.0f}, 80.0f, 0.0f);
    return out;
  }
  if (Has(name, "chime") || Has(name, "check") || Has(name, "coin"))
    return Decaying(rate, 1.0f, {Note(3), Note(7), Note(10), Note(15)}, 4.0f, 0.09f);
  return Decaying(rate, 0.3f, {Note(0)}, 10.0f, 0.0f);
}

// The bounds keep rate_ above zero for the divisions by it. Read rate() and channels() back, since
// they may differ from what was passed.
Mixer::Mixer(int rate, int channels) : rate_(std::max(rate, 8000)), channels_(std::clamp(channels, 1, 8)) {}

std::shared_ptr<const Mixer::Clip> Mixer::ClipSamples(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  bool loops = false;
  std::vector<float> made = SynthesizeClip(name, rate_, &loops);
  // Dividing by kClipScale leaves headroom: a sample of 1.0 is stored as 16384, and only values
  // beyond 2 are clipped. Mix multiplies by the same factor to restore the level.
  Clip clip(made.size());
  std::transform(made.begin(), made.end(), clip.begin(), [](float s) {
    return static_cast<std::int16_t>(std::lround(std::clamp(s / kClipScale, -1.0f, 1.0f) * 32767.0f));
  });
  return clips_.emplace(name, std::make_shared<const Clip>(std::move(clip))).first->second;
}

// samples[i] belongs to sources[i]. The sources are bare pointers that Apply reads through, so it
// must run before any of them is destroyed.
Mixer::Playing Mixer::Prepare(engine::World& world) {
  Playing playing;
  world.ForEachObject([&](engine::GameObject& object) {
    if (!object.activeInHierarchy()) return true;
    for (auto& source : object.GetComponents<engine::AudioSource>())
      if (source->isActiveAndEnabled() && source->isPlaying() && !source->mute && source->clip)
        playing.sources.push_back(source.get());
    return true;
  });
  // Clips are made here, before the mixing is held up: the first use of a music clip takes a moment.
  for (const engine::AudioSource* source : playing.sources) playing.samples.push_back(ClipSamples(source->clip->name));
  return playing;
}

void Mixer::Apply(const Playing& playing) {
  for (auto& [key, voice] : voices_) voice.seen = false;
  for (std::size_t i = 0; i < playing.sources.size(); ++i) {
    const engine::AudioSource& source = *playing.sources[i];
    Voice& voice = voices_[playing.sources[i]];
    if (voice.playCount != source.playCount() || voice.clip != source.clip.get()) {
      // A new play count means the sound was started again, so it begins at sample 0 from silence.
      // A clip swapped under the same count keeps the position and gain, with the position cut to
      // the new clip's length.
      bool fresh = voice.playCount != source.playCount();
      voice.samples = playing.samples[i];
      voice.clip = source.clip.get();
      voice.playCount = source.playCount();
      if (fresh) voice.position = 0;
      voice.position = std::min(voice.position, voice.samples->size());
      if (fresh) voice.gain = 0.0f;
    }
    voice.loop = source.loop;
    voice.target = std::clamp(source.volume, 0.0f, 1.0f);
    voice.seen = true;
  }
  // A source that stopped, paused, was disabled or destroyed falls silent at once (after a
  // few milliseconds' fade); a paused one picks up where it was.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!it->second.seen) {
      it->second.target = 0.0f;
      if (it->second.gain <= 0.0f) {
        it = voices_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void Mixer::Mix(float* out, int frames) {
  std::memset(out, 0, static_cast<std::size_t>(frames * channels_) * sizeof(float));
  const float step = 1.0f / (0.008f * static_cast<float>(rate_));  // a full ramp in 8 ms
  for (auto& [key, voice] : voices_) {
    // An empty clip must be skipped: a looping one would wrap to position 0 and read past its end.
    // The zero gain lets Apply drop the voice once its source is gone.
    if (!voice.samples || voice.samples->empty()) {
      voice.gain = 0.0f;
      continue;
    }
    const Clip& data = *voice.samples;
    const float scale = kClipScale / 32767.0f;
    for (int f = 0; f < frames; ++f) {
      if (voice.gain < voice.target)
        voice.gain = std::min(voice.target, voice.gain + step);
      else if (voice.gain > voice.target)
        voice.gain = std::max(voice.target, voice.gain - step);
      if (voice.position >= data.size()) {
        if (!voice.loop) break;
        voice.position = 0;
      }
      float v = static_cast<float>(data[voice.position++]) * scale * voice.gain;
      for (int c = 0; c < channels_; ++c) out[f * channels_ + c] += v;
    }
  }
  // Voices add up without a limit, so tanh bends the sum into -1 to 1: a sum of 1 comes out as
  // 0.72 and a sum of 2 as 0.95.
  for (int i = 0; i < frames * channels_; ++i) out[i] = std::tanh(out[i] * 0.9f);
}

}  // namespace render
