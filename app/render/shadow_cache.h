// The depth of the sun's shadow casters that stand still, kept in a map of its own: each frame
// it is copied into the shadow map, and only what moves is drawn there. It is drawn again when
// one of them moves, appears or goes, when a caster comes to stand still, when the sun's view
// has moved too far from where it was drawn (or changed in any other way than sliding by whole
// texels), and when the map's size changes. What it holds is what drawing those casters into the
// shadow map would give, so the shadows are the same with or without it.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/render/gl.h"
#include "platform/engine/memory_use.h"

namespace render {

// Texels of a shadow map: x0, y0 to x1, y1 (exclusive).
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool Contains(const TexelRect& r) const { return r.x0 >= x0 && r.y0 >= y0 && r.x1 <= x1 && r.y1 <= y1; }
  TexelRect Moved(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};
// The smallest rectangle holding both (an empty one adds nothing).
TexelRect Union(const TexelRect& a, const TexelRect& b);
TexelRect Intersection(const TexelRect& a, const TexelRect& b);
// The parts of `r` outside `keep`, as up to four rectangles.
std::vector<TexelRect> Outside(const TexelRect& r, const TexelRect& keep);

// What the cache decides for a frame's casters, before anything is drawn.
struct ShadowPlan {
  bool redraw = false;     // the kept map is drawn again this frame, from `kept`
  std::vector<bool> kept;  // by caster: its depth comes from the kept map
  TexelRect reach;         // texels of the shadow map the kept map covers
  TexelRect keptCover;     // of them, those that may hold a kept caster's depth
  int dx = 0, dy = 0;      // a texel of the kept map lies this far off in the shadow map
};

class ShadowCache {
 public:
  ShadowCache() = default;
  ~ShadowCache();
  ShadowCache(const ShadowCache&) = delete;
  ShadowCache& operator=(const ShadowCache&) = delete;

  // A solid that may cast a shadow this frame: what identifies it from frame to frame (its
  // renderer; nullptr for what has none, such as a particle, which never counts as standing),
  // where it is, the texels it covers in this frame's shadow map (unclipped), and whether it
  // is in the sun's view at all.
  struct Caster {
    const void* key;
    glm::mat4 model;
    TexelRect texels;
    bool inView;
  };

  // Frames a caster stays where it is before its depth is kept.
  static constexpr int kStillFrames = 30;

  // Which casters the kept map holds this frame, seen by the sun through `light` on a map of
  // `size` texels a side, whose texels 1 to size - 1 take depth. `casters` are every solid that
  // may cast a shadow, in the sun's view or not (one that is missing has gone or is hidden).
  ShadowPlan Plan(const glm::mat4& light, int size, const std::vector<Caster>& casters);
  // Binds the kept map for drawing the plan's kept casters into it again: cleared where it held
  // depth, viewport and scissor set. The caller then draws them.
  void BeginRedraw(const ShadowPlan& plan);
  // Copies the kept map into `region` of the shadow map's framebuffer `target` as the plan says
  // (the parts it does not reach are cleared to the far depth), and leaves `target` bound.
  void CopyInto(GLuint target, const ShadowPlan& plan, TexelRect region);
  // Forgets what it holds and frees its memory (the cache switched off or the map resized).
  void Release();

 private:
  struct Seen {
    glm::mat4 model;
    int still = 0;            // frames in a row at this place
    std::uint64_t frame = 0;  // the last frame it was a caster
    bool kept = false;        // its depth is in the kept map
  };
  void Make(int size);

  GLuint map_ = 0, fbo_ = 0;
  int size_ = 0;
  bool valid_ = false;  // the kept map holds the kept casters' depth under keptLight_
  glm::mat4 keptLight_{1.0f};
  TexelRect keptCover_;  // texels of the kept map that may hold depth
  TexelRect cleared_;    // texels of the kept map to clear before drawing it again
  std::unordered_map<const void*, Seen> seen_;
  std::uint64_t frame_ = 0;
  // A depth texel takes four bytes, as the shadow map's.
  engine::MemorySource memory_{engine::MemoryKind::Graphics, "kept shadow map",
                               [this] { return static_cast<long long>(size_) * size_ * 4; }};
};

}  // namespace render
