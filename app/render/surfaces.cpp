/*
 * Computes grey textures from formulas alone, so the same surface and size give the same bytes
 * each time. Hash turns lattice coordinates into fixed pseudo-random values; Noise blends them,
 * Fbm sums octaves of Noise, and Cells measures distances to hashed points. Grey mixes these
 * around 0.5 for a surface, and SurfaceTexture and CloudTexture sample the result into bytes.
 * Tiling rests on whole periods and wrapped lattice indices, so a new pattern must repeat a whole
 * number of times across 0..1.
 */
#include "app/render/surfaces.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

float Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                    static_cast<std::uint32_t>(seed) * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  // The low 24 bits over 2^24 - 1 give 0 to 1, both included; a float holds 24 bits exactly.
  return static_cast<float>(h & 0xFFFFFFu) / 16777215.0f;
}

// Value noise on a lattice of `period` cells across the texture, so that it wraps at the edges.
float Noise(float u, float v, int period, int seed) {
  float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int i, int j) {
    // The double modulo also maps negative indices into 0..period - 1: with period 4, -1 becomes
    // 3. At u = 0.9 the right-hand neighbour is index 4, which becomes 0, the value the next
    // repeat starts with.
    return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  // Smoothstep weights have zero slope at the lattice lines, so neighbouring cells join without a
  // crease.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Octaves of noise from `period` cells up, 0..1 around 0.5.
float Fbm(float u, float v, int period, int octaves, int seed) {
  float sum = 0, weight = 0, amplitude = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += Noise(u, v, period << o, seed + o) * amplitude;
    weight += amplitude;
    amplitude *= 0.5f;
  }
  // Dividing by the summed weights keeps the result in 0..1: five octaves weigh 1.9375 together.
  // It needs at least one octave.
  return sum / weight;
}

// Distance to the nearest of a grid of jittered points, for pebbles and stones (0..~1).
float Cells(float u, float v, int period, int seed) {
  float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  float best = 10.0f;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      int gx = cx + i, gy = cy + j;
      // The jitter comes from the wrapped cell but the point's place from the unwrapped one. A
      // point across the texture's edge thus has the same jitter as its twin on the other side,
      // yet lies next to the sample when its distance is taken.
      int wx = ((gx % period) + period) % period, wy = ((gy % period) + period) % period;
      float px = static_cast<float>(gx) + Hash(wx, wy, seed), py = static_cast<float>(gy) + Hash(wx, wy, seed + 1);
      best = std::min(best, std::hypot(px - x, py - y));
    }
  return best;
}

float Grey(engine::Surface surface, float u, float v) {
  using S = engine::Surface;
  switch (surface) {
    case S::Plain:
      return 0.5f;
    case S::Dirt: {
      float base = Fbm(u, v, 4, 5, 11);
      float pebble = Cells(u, v, 24, 5);
      float stones = pebble < 0.16f ? 0.07f * (1.0f - pebble / 0.16f) : 0.0f;
      // Nine full waves down the texture, so the sine meets itself at the edge; the noise shifts
      // their phase by up to 6 radians and bends them. Halved below, they add at most 0.02 either
      // way.
      float ruts = 0.04f * std::sin(v * 6.2831853f * 9.0f + Fbm(u, v, 3, 2, 3) * 6.0f);
      return 0.5f + (base - 0.5f) * 0.35f + stones - 0.04f * (Noise(u, v, 64, 9) - 0.5f) + ruts * 0.5f;
    }
    case S::Grass: {
      float blades = Noise(u, v, 96, 21) - 0.5f;
      float patches = Fbm(u, v, 3, 4, 23) - 0.5f;
      return 0.5f + blades * 0.35f + patches * 0.5f;
    }
    case S::Asphalt:
    case S::Road: {
      float grain = Noise(u, v, 128, 31) - 0.5f;
      float wear = Fbm(u, v, 2, 4, 33) - 0.5f;
      float chips = Cells(u, v, 48, 35) < 0.12f ? 0.1f : 0.0f;
      return 0.5f + grain * 0.22f + wear * 0.25f + chips;
    }
    case S::Gravel: {
      float stone = Cells(u, v, 12, 41);
      // One tone for each square of the 12 x 12 grid that Cells uses above; a different period
      // here would part the tones from the stones.
      float shade = Hash(static_cast<int>(u * 12), static_cast<int>(v * 12), 43) - 0.5f;
      return 0.5f + (0.35f - stone) * 0.5f + shade * 0.15f + (Noise(u, v, 64, 45) - 0.5f) * 0.15f;
    }
    case S::Concrete: {
      // Two slabs a repeat each way, with joints between them.
      float ju = std::fabs(std::fmod(u * 2.0f, 1.0f)), jv = std::fabs(std::fmod(v * 2.0f, 1.0f));
      // Taking the nearer of both slab edges puts the joint on either side of the line, across the
      // texture's edge too. It is 0.016 of a slab wide: about 3 cm, as SurfaceTile's 4 m hold two
      // slabs.
      float joint = (std::min(ju, 1 - ju) < 0.008f || std::min(jv, 1 - jv) < 0.008f) ? -0.18f : 0.0f;
      return 0.5f + (Fbm(u, v, 4, 4, 51) - 0.5f) * 0.18f + (Noise(u, v, 96, 53) - 0.5f) * 0.08f + joint;
    }
    case S::Tread: {
      // Track plates: a ridge across every plate, grooves between them.
      float across = std::fmod(u * 8.0f, 1.0f), along = std::fmod(v * 8.0f, 1.0f);
      float plate = across < 0.12f ? -0.3f : (across < 0.35f ? 0.12f : 0.0f);
      float grip = (along > 0.45f && along < 0.55f) ? -0.08f : 0.0f;
      return 0.5f + plate + grip + (Noise(u, v, 32, 61) - 0.5f) * 0.08f;
    }
    case S::Metal: {
      float brushed = Noise(u, v, 128, 71) - 0.5f;
      float stains = Fbm(u, v, 2, 3, 73) - 0.5f;
      float seam = std::fabs(std::fmod(v * 2.0f, 1.0f)) < 0.01f ? -0.15f : 0.0f;
      return 0.5f + brushed * 0.08f + stains * 0.12f + seam;
    }
  }
  return 0.5f;
}

}  // namespace

std::vector<std::uint8_t> SurfaceTexture(engine::Surface surface, int size) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float g = Grey(surface, static_cast<float>(x) / static_cast<float>(size),
                     static_cast<float>(y) / static_cast<float>(size));
      // The half rounds to the nearest level, so 0.5 becomes 128. The clamp comes before the cast
      // because converting a float outside the byte's range is undefined.
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::clamp(g * 255.0f + 0.5f, 0.0f, 255.0f));
    }
  return out;
}

float SurfaceTile(engine::Surface surface) {
  using S = engine::Surface;
  switch (surface) {
    case S::Dirt:
      return 8.0f;
    case S::Grass:
      return 6.0f;
    case S::Asphalt:
    case S::Road:
      return 5.0f;
    case S::Gravel:
      return 3.0f;
    case S::Concrete:
      return 4.0f;
    case S::Tread:
      return 2.0f;
    case S::Metal:
      return 2.0f;
    case S::Plain:
      // Plain is one flat grey, so its scale does not show.
      break;
  }
  return 1.0f;
}

std::vector<std::uint8_t> CloudTexture(int size) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float c = Fbm(static_cast<float>(x) / static_cast<float>(size), static_cast<float>(y) / static_cast<float>(size),
                    4, 5, 91);
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::clamp(c * 255.0f, 0.0f, 255.0f));
    }
  return out;
}

}  // namespace render
