/*
 * Writes a frame's draw list and the scene's assets as two compact JSON texts. Both name
 * primitives through PrimitiveName, so an item's "primitive" is the key of its shape in the
 * assets' "primitives" object. Numbers go out as plain arrays and the surfaces' bytes as Base64.
 */
#include "app/render/draw_list.h"

#include <nlohmann/json.hpp>

#include <glm/gtc/type_ptr.hpp>

namespace render {
namespace {

using nlohmann::json;

// These names tie the two texts together, so a new primitive needs a case here: without one it
// would come out as "box".
const char* PrimitiveName(engine::Primitive primitive) {
  switch (primitive) {
    case engine::Primitive::Box:
      return "box";
    case engine::Primitive::Cylinder:
      return "cylinder";
    case engine::Primitive::Sphere:
      return "sphere";
    case engine::Primitive::Plane:
      return "plane";
    case engine::Primitive::Cone:
      return "cone";
    case engine::Primitive::Wedge:
      return "wedge";
  }
  return "box";
}

// Floats as they are: a few thousand numbers a frame, read by a script.
json Numbers(const float* values, int count) { return json(std::vector<float>(values, values + count)); }
json Vec(glm::vec3 v) { return Numbers(glm::value_ptr(v), 3); }
// Row r of column c is at index c * 4 + r, so a translation sits at 12 to 14.
json Matrix(const glm::mat4& m) { return Numbers(glm::value_ptr(m), 16); }  // column by column

// Three bytes make 24 bits, written as four digits of 6 bits. A short last group counts its absent
// bytes as zero and marks them with '=': the bytes 77 and 97 give "TWE=".
std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

}  // namespace

std::string DrawListJson(const DrawList& list) {
  // Made an array outright, so a frame without items gives [] and not null.
  json items = json::array();
  for (const DrawnItem& item : list.items) {
    items.push_back({{"primitive", PrimitiveName(item.primitive)},
                     {"model", Matrix(item.model)},
                     {"color", Numbers(glm::value_ptr(item.color), 4)},
                     {"surface", item.surface},
                     {"road", item.road},
                     {"glow", item.glow},
                     {"castsShadow", item.castsShadow},
                     {"blended", item.blended}});
  }
  // A braced list whose entries are all pairs starting with a string becomes an object; one entry
  // of another form would turn the whole of it into an array.
  json out = {
      {"frame", list.frame},
      {"width", list.width},
      {"height", list.height},
      {"camera",
       {{"view", Matrix(list.view)},
        {"projection", Matrix(list.projection)},
        {"eye", Vec(list.eye)},
        {"fieldOfView", list.fieldOfView},
        {"near", list.nearPlane},
        {"far", list.farPlane}}},
      {"sun", Vec(list.sun)},
      {"haze", {{"color", Vec(list.haze)}, {"from", list.hazeFrom}, {"to", list.hazeTo}, {"most", list.hazeMost}}},
      {"shadow",
       {{"mapSize", list.shadowMapSize},
        {"focus", Vec(list.shadowFocus)},
        {"reach", list.shadowReach},
        {"distance", list.shadowDistance},
        {"near", list.shadowNear},
        {"far", list.shadowFar}}},
      {"items", std::move(items)},
  };
  // A number that is not finite is written as null, which the reader has to expect.
  return out.dump();
}

std::string SceneAssetsJson(const SceneAssets& assets) {
  json primitives = json::object();
  // The position in the list is the primitive's enum value, so the list has to keep the enum's
  // order and be no longer than it: a further entry would be named "box" and replace the real one.
  for (std::size_t i = 0; i < assets.primitives.size(); ++i)
    primitives[PrimitiveName(static_cast<engine::Primitive>(i))] = assets.primitives[i];
  json surfaces = json::array();
  // The tile list may be shorter than the surfaces: with three surfaces and two tiles, the third
  // gets 1.
  for (std::size_t i = 0; i < assets.surfaces.size(); ++i)
    surfaces.push_back({{"tile", i < assets.surfaceTiles.size() ? assets.surfaceTiles[i] : 1.0f},
                        {"grey", Base64(assets.surfaces[i])}});
  json out = {{"primitives", std::move(primitives)},
              {"sky", assets.sky},
              {"textureSize", assets.textureSize},
              {"surfaces", std::move(surfaces)}};
  return out.dump();
}

}  // namespace render
