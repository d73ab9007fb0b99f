// The 3D view of the active scene: every shown renderer as its primitive (box, cylinder, sphere,
// plane, cone, wedge) with its size, colour and surface texture, and every playing particle
// system's particles, under a sky and one sun that casts shadows (a shadow map), seen from the
// follow camera when it is switched on, else from the enabled camera with the highest depth.
#pragma once

#include <glm/glm.hpp>
#include "app/render/draw_list.h"
#include "app/render/gl.h"
#include "app/render/overlay_cover.h"
#include "platform/engine/memory_use.h"

#include <optional>
#include <vector>

#include "app/render/shadow_cache.h"
#include "platform/engine/effects.h"
#include "platform/engine/world.h"

namespace render {

struct ViewPoint {
  glm::vec3 position{0.0f};
  glm::mat4 view{1.0f};
  float fieldOfView = 60.0f;
};

// The camera the view is drawn from, or none when the scene has no camera switched on.
std::optional<ViewPoint> ChooseViewPoint(engine::World& world);

class SceneView {
 public:
  SceneView();
  ~SceneView();
  SceneView(const SceneView&) = delete;
  SceneView& operator=(const SceneView&) = delete;

  // Clears the framebuffer `target`, of this size, and draws the scene into it; false (with it
  // cleared to the backdrop) when there is no camera to draw from. With a region (pixels of
  // the view, rows from the top), only that part of the view is drawn: the rest will not show.
  bool Draw(engine::World& world, int width, int height, GLuint target = 0, ScreenBox region = {});
  // The sky and the surface textures take a while to make (a quarter of a second in the
  // browser), so they are made a piece a call, between the first frames (menus, without a
  // camera), and the first frame that has a camera makes what is left. True once all is made.
  bool Prepare();
  // The sun's shadow map's size in texels a side (kShadowMapSize, or less where the frame time
  // asks for it): the shadows' detail, not what casts them.
  void SetShadowMapSize(int size);
  int shadowMapSize() const { return shadowSize_; }
  static constexpr int kShadowMapSize = 2048;
  // Whether each frame's draw list is kept for drawList() (off unless a tool asks: a frame then
  // costs a copy of what it drew).
  void KeepDrawList(bool keep);
  // What the last frame drew; null unless kept and a frame with a camera has been drawn since.
  const DrawList* drawList() const { return keepList_ && list_.frame > 0 ? &list_ : nullptr; }
  // The primitives', the sky's and the surfaces' data, as this view draws them.
  static SceneAssets Assets();
  // Whether the depth of the casters that stand still is kept in a map of its own (the same
  // shadows, drawn for less; the map costs 4 bytes a texel).
  void SetShadowCache(bool on);

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  struct Item {
    const Mesh* mesh;
    glm::mat4 model;
    glm::vec4 color;
    float distance;
    const void* key = nullptr;  // its renderer, which names it from frame to frame
    float surface = 0.0f;       // texture layer
    float glow = 0.0f;
    float road = 0.0f;
    bool casts = false;  // drawn into the shadow map
  };
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float extra[4];
  };
  // A run of instances of one mesh in the uploaded batch.
  struct Run {
    const Mesh* mesh;
    std::size_t first, count;
    bool road;
  };
  Mesh Upload(const std::vector<float>& vertices);
  static Instance InstanceOf(const Item& item);
  // Uploads the items as one batch; the runs of the same mesh and kind are appended to `runs`.
  void Collect(const std::vector<Item>& items, std::vector<Run>& runs);
  void Upload();
  // With `scene`, each run is drawn with the scene program for its kind (road or not).
  void DrawRuns(const std::vector<Run>& runs, bool scene = false);
  void MakeSky();
  void MakeSurface(int layer);
  void FinishSurfaces();
  void MakeShadowMap();
  void KeepList(const ViewPoint& eye, const glm::mat4& projection, int width, int height);
  // The sun's view of the ground around what the camera looks at.
  glm::mat4 LightViewProjection(const ViewPoint& eye) const;
  // Draws the casters' depth into the shadow map within `cover`, the texels they cover; with
  // a plan, only the live casters, over what the kept map holds.
  void DrawShadowMap(const glm::mat4& light, TexelRect cover, const ShadowPlan* plan);

  // The scene's program for what is not a road, and the one that also paints road markings: a
  // software renderer shades most of the screen without paying for the markings.
  struct SceneProgram {
    GLuint id = 0;
    GLint viewProjection = -1, eye = -1, light = -1, sun = -1, haze = -1, shadowOn = -1;
  };
  SceneProgram scene_[2];
  GLuint shadowProgram_ = 0, skyProgram_ = 0, instances_ = 0;
  GLint shadowLightLoc_ = -1, skyViewProjectionLoc_ = -1;
  GLuint surfaces_ = 0, shadowMap_ = 0, shadowFbo_ = 0;
  Mesh box_, cylinder_, sphere_, plane_, cone_, wedge_, sky_;
  std::vector<Item> opaque_, blended_;
  std::vector<Instance> batch_;
  std::vector<Run> opaqueRuns_, blendedRuns_, casterRuns_, keptRuns_;
  std::vector<Item> casters_, keptCasters_;
  ShadowCache shadowCache_;
  bool cacheShadows_ = true;
  std::vector<ShadowCache::Caster> solids_;  // what may cast a shadow, for the cache
  std::vector<const Item*> solidItems_;      // the items they are
  // The texels of the shadow map that may hold a caster's depth; the rest hold the far depth.
  TexelRect shadowDirty_;
  std::vector<engine::Particle> particles_;
  int made_ = 0;       // pieces of Prepare done
  GLuint target_ = 0;  // the framebuffer this frame's view goes into
  int shadowSize_ = kShadowMapSize;
  bool keepList_ = false;
  DrawList list_;
  long long drawn_ = 0;          // frames drawn with a camera
  long long instanceBytes_ = 0;  // the instance buffer as last uploaded
  engine::MemorySource shadowMemory_, surfaceMemory_, meshMemory_;
};

}  // namespace render
