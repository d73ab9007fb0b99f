// The 3D view's draw list and fixed content as a tool outside the program reads them: the
// primitives' triangles in their unit cube, the textures' bytes back from base64 whatever their
// length, a matrix column by column (its translation last), an item's kind and flags.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

#include "app/render/draw_list.h"
#include "app/render/scene_view.h"

namespace {

using nlohmann::json;

// Decodes independently of the writer under test: each digit adds six bits, and a byte leaves as
// soon as eight are waiting. For "TQ==", T is 19 and Q is 16, so bits is 1232 with 12 waiting;
// shifting right by 4 gives 77, and the 4 left over are dropped at the '='. The text must hold
// only the 64 digits and padding.
std::vector<std::uint8_t> FromBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    // Bytes already taken stay in the high bits and shift out at the top; the 0xff mask below
    // keeps them out of the next byte.
    bits = (bits << 6) | static_cast<std::uint32_t>(digits.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xff));
    }
  }
  return out;
}

TEST(DrawList, AssetsHoldEachPrimitivesTrianglesInTheUnitCubeAndEverySurface) {
  render::SceneAssets assets = render::SceneView::Assets();
  ASSERT_EQ(assets.primitives.size(), 6u);
  for (std::size_t p = 0; p < assets.primitives.size(); ++p) {
    SCOPED_TRACE(p);
    const std::vector<float>& v = assets.primitives[p];
    // Needed before the remainder check, which an empty list would pass.
    ASSERT_FALSE(v.empty());
    ASSERT_EQ(v.size() % 18, 0u);  // whole triangles of 6 floats a corner
    for (std::size_t i = 0; i < v.size(); i += 6) {
      // A cube of side 1 centred on the origin, with a little room for rounding; the corner's
      // other three floats must form a unit vector.
      for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(v[i + k]), 0.5f + 1e-5f);
      EXPECT_NEAR(glm::length(glm::vec3(v[i + 3], v[i + 4], v[i + 5])), 1.0f, 1e-4f);
    }
  }
  EXPECT_EQ(assets.sky.size() % 18, 0u);
  EXPECT_FALSE(assets.sky.empty());
  ASSERT_EQ(assets.surfaces.size(), assets.surfaceTiles.size());
  EXPECT_EQ(assets.surfaces.size(), 9u);
  for (const auto& grey : assets.surfaces)
    EXPECT_EQ(grey.size(), static_cast<std::size_t>(assets.textureSize * assets.textureSize));
}

TEST(DrawList, TexturesComeBackFromBase64WhateverTheirLength) {
  // Covers each remainder by 3, hence each amount of padding: 65536 leaves 1, like 1 and 4.
  for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 65536u}) {
    SCOPED_TRACE(length);
    render::SceneAssets assets;
    assets.textureSize = 1;
    std::vector<std::uint8_t> bytes(length);
    // Runs 255, 36, 73 and so on; as 37 is odd, the longest case holds every byte value.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 255);
    assets.surfaces = {bytes};
    assets.surfaceTiles = {2.5f};
    json out = json::parse(render::SceneAssetsJson(assets));
    std::string text = out["surfaces"][0]["grey"];
    // Every started group of three bytes takes four characters: 4 bytes give 8.
    EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
    EXPECT_EQ(FromBase64(text), bytes);
    EXPECT_EQ(out["surfaces"][0]["tile"], 2.5f);
  }
}

TEST(DrawList, ItemsKeepTheirKindTheirMatrixColumnByColumnAndTheirFlags) {
  render::DrawList list;
  list.frame = 7;
  list.width = 1688;
  list.height = 780;
  list.shadowMapSize = 2048;
  render::DrawnItem wheel;
  wheel.primitive = engine::Primitive::Cylinder;
  // The scale applies first, so the translation stays 1, 2, 3 in the last column.
  wheel.model = glm::scale(glm::translate(glm::mat4(1.0f), {1, 2, 3}), {0.5f, 0.25f, 0.5f});
  wheel.color = {0.1f, 0.2f, 0.3f, 1.0f};
  wheel.surface = static_cast<int>(engine::Surface::Tread);
  wheel.castsShadow = true;
  render::DrawnItem glass;
  glass.primitive = engine::Primitive::Wedge;
  // Flags not set here or on the wheel are expected to come out false.
  glass.color.a = 0.4f;
  glass.blended = true;
  list.items = {wheel, glass};

  json out = json::parse(render::DrawListJson(list));
  EXPECT_EQ(out["frame"], 7);
  EXPECT_EQ(out["width"], 1688);
  EXPECT_EQ(out["shadow"]["mapSize"], 2048);
  ASSERT_EQ(out["items"].size(), 2u);
  const json& first = out["items"][0];
  EXPECT_EQ(first["primitive"], "cylinder");
  // Index is column * 4 + row, so 5 is the y scale and 12 to 14 the translation. These values are
  // exact in binary, so plain equality holds.
  EXPECT_EQ(first["model"][0], 0.5f);
  EXPECT_EQ(first["model"][5], 0.25f);
  EXPECT_EQ(first["model"][12], 1.0f);
  EXPECT_EQ(first["model"][13], 2.0f);
  EXPECT_EQ(first["model"][14], 3.0f);
  EXPECT_EQ(first["surface"], static_cast<int>(engine::Surface::Tread));
  EXPECT_EQ(first["castsShadow"], true);
  EXPECT_EQ(first["blended"], false);
  EXPECT_EQ(out["items"][1]["primitive"], "wedge");
  EXPECT_EQ(out["items"][1]["blended"], true);
  EXPECT_EQ(out["items"][1]["castsShadow"], false);
}

}  // namespace
