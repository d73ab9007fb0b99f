// The renderer's components as scenes name them; the drawing is the front ends'.
#include "renderer.h"
#include "reflect.h"

namespace engine {

// ---- registration ------------------------------------------------------------------------------

void RegisterMeshRenderer(reflect::Registry& r) {
  // The numbers repeat the order of the enumerators in the header, so a value added or moved there
  // has to be matched here; Wedge is sixth and so 5.
  r.Enum<Primitive>("Primitive", {{"Box", 0}, {"Cylinder", 1}, {"Sphere", 2}, {"Plane", 3}, {"Cone", 4}, {"Wedge", 5}});
  // Numbered from 0 in the header's order as well: Road is fifth, hence 4.
  r.Enum<Surface>("Surface", {{"Plain", 0},
                              {"Dirt", 1},
                              {"Grass", 2},
                              {"Asphalt", 3},
                              {"Road", 4},
                              {"Gravel", 5},
                              {"Concrete", 6},
                              {"Tread", 7},
                              {"Metal", 8}});
  // The fields primitive and surface have the two enum types registered just above.
  r.Component<MeshRenderer>("MeshRenderer")
      .Field("primitive", &MeshRenderer::primitive)
      .Field("size", &MeshRenderer::size)
      .Field("color", &MeshRenderer::color)
      .Field("surface", &MeshRenderer::surface);
}

}  // namespace engine
