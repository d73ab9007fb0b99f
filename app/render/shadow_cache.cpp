#include "app/render/shadow_cache.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// How far the sun's view may slide from where the kept map was drawn, of the map's size: the
// casters it brings in at the edge are drawn every frame until then.
constexpr int kFurthestSlide = 8;  // an eighth

// The sun's view differs from the kept one only by a slide of the map: the same turn and scale,
// the same depth. Tolerances are rounding's, far under a texel and a step of 24-bit depth.
bool SameButSlid(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::fabs(a[c][r] - b[c][r]) > 1e-6f) return false;
  return std::fabs(a[3].z - b[3].z) <= 1e-6f && std::fabs(a[3].w - b[3].w) <= 1e-6f;
}

}  // namespace

TexelRect Union(const TexelRect& a, const TexelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

TexelRect Intersection(const TexelRect& a, const TexelRect& b) {
  TexelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? TexelRect{} : r;
}

std::vector<TexelRect> Outside(const TexelRect& r, const TexelRect& keep) {
  std::vector<TexelRect> parts;
  TexelRect in = Intersection(r, keep);
  if (in.empty()) {
    if (!r.empty()) parts.push_back(r);
    return parts;
  }
  for (TexelRect part : {TexelRect{r.x0, r.y0, in.x0, r.y1}, TexelRect{in.x1, r.y0, r.x1, r.y1},
                         TexelRect{in.x0, r.y0, in.x1, in.y0}, TexelRect{in.x0, in.y1, in.x1, r.y1}})
    if (!part.empty()) parts.push_back(part);
  return parts;
}

ShadowCache::~ShadowCache() { Release(); }

void ShadowCache::Release() {
  if (map_) glDeleteTextures(1, &map_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  map_ = fbo_ = 0;
  size_ = 0;
  valid_ = false;
  keptCover_ = cleared_ = {};
  for (auto& [key, seen] : seen_) seen.kept = false;
}

void ShadowCache::Make(int size) {
  size_ = size;
  glGenTextures(1, &map_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, map_);
  // As the shadow map: the two are copied between, which wants the same format.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  cleared_ = {0, 0, size, size};  // what the first drawing clears: all of it
}

ShadowPlan ShadowCache::Plan(const glm::mat4& light, int size, const std::vector<Caster>& casters) {
  ++frame_;
  if (size != size_) {
    Release();
    Make(size);
  }
  ShadowPlan plan;
  plan.kept.assign(casters.size(), false);
  const TexelRect inner{1, 1, size - 1, size - 1};  // the outermost texels stay at the far depth

  bool redraw = !valid_;
  if (valid_) {
    if (!SameButSlid(light, keptLight_)) {
      redraw = true;
    } else {
      float sx = (light[3].x - keptLight_[3].x) * 0.5f * static_cast<float>(size);
      float sy = (light[3].y - keptLight_[3].y) * 0.5f * static_cast<float>(size);
      plan.dx = static_cast<int>(std::lround(sx));
      plan.dy = static_cast<int>(std::lround(sy));
      bool whole =
          std::fabs(sx - static_cast<float>(plan.dx)) < 0.05f && std::fabs(sy - static_cast<float>(plan.dy)) < 0.05f;
      int furthest = size / kFurthestSlide;
      redraw = !whole || std::abs(plan.dx) > furthest || std::abs(plan.dy) > furthest;
    }
  }
  TexelRect reach = Intersection(inner, TexelRect{0, 0, size, size}.Moved(plan.dx, plan.dy));

  // Which casters stand; a kept one that moved or a new one standing within reach asks for a new map.
  std::vector<bool> standing(casters.size(), false);
  for (std::size_t i = 0; i < casters.size(); ++i) {
    const Caster& c = casters[i];
    if (!c.key) continue;
    auto [it, added] = seen_.try_emplace(c.key);
    Seen& s = it->second;
    if (added || s.model != c.model) {
      if (s.kept) redraw = true;
      s.model = c.model;
      s.still = 0;
      s.kept = false;
    } else if (s.frame != frame_) {
      ++s.still;
    }
    s.frame = frame_;
    standing[i] = s.still >= kStillFrames;
    if (standing[i] && c.inView && !s.kept && reach.Contains(Intersection(c.texels, inner))) redraw = true;
  }
  // A kept caster that is no longer there (hidden or gone) leaves its depth behind: draw again.
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.frame != frame_) {
      if (it->second.kept) redraw = true;
      if (frame_ - it->second.frame > 600) {
        it = seen_.erase(it);
        continue;
      }
    }
    ++it;
  }

  if (redraw) {
    plan.redraw = true;
    plan.dx = plan.dy = 0;
    reach = inner;
    valid_ = true;
    keptLight_ = light;
    for (auto& [key, seen] : seen_) seen.kept = false;
    keptCover_ = {};
    for (std::size_t i = 0; i < casters.size(); ++i) {
      if (!standing[i] || !casters[i].inView) continue;
      plan.kept[i] = true;
      seen_[casters[i].key].kept = true;
      keptCover_ = Union(keptCover_, Intersection(casters[i].texels, inner));
    }
  } else {
    // A kept caster reaching past the part of the map the kept one covers is drawn in full.
    for (std::size_t i = 0; i < casters.size(); ++i)
      plan.kept[i] = standing[i] && casters[i].inView && seen_[casters[i].key].kept &&
                     reach.Contains(Intersection(casters[i].texels, inner));
  }
  plan.reach = reach;
  plan.keptCover = Intersection(keptCover_.Moved(plan.dx, plan.dy), reach);
  return plan;
}

void ShadowCache::BeginRedraw(const ShadowPlan&) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glEnable(GL_SCISSOR_TEST);
  TexelRect clear = Union(cleared_, keptCover_);
  if (!clear.empty()) {
    glScissor(clear.x0, clear.y0, clear.x1 - clear.x0, clear.y1 - clear.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  cleared_ = keptCover_;
  if (keptCover_.empty()) {
    glScissor(0, 0, 0, 0);
  } else {
    glScissor(keptCover_.x0, keptCover_.y0, keptCover_.x1 - keptCover_.x0, keptCover_.y1 - keptCover_.y0);
  }
}

void ShadowCache::CopyInto(GLuint target, const ShadowPlan& plan, TexelRect region) {
  region = Intersection(region, TexelRect{0, 0, size_, size_});
  TexelRect copied = Intersection(region, plan.reach);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glDisable(GL_SCISSOR_TEST);  // it would cut the copy too
  if (!copied.empty()) {
    TexelRect from = copied.Moved(-plan.dx, -plan.dy);
    glBlitFramebuffer(from.x0, from.y0, from.x1, from.y1, copied.x0, copied.y0, copied.x1, copied.y1,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  // What the kept map does not reach holds no kept depth: the far depth.
  std::vector<TexelRect> rest = Outside(region, plan.reach);
  if (!rest.empty()) {
    glEnable(GL_SCISSOR_TEST);
    for (const TexelRect& r : rest) {
      glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
  }
}

}  // namespace render
