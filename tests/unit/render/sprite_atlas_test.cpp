// The sprite atlas the build packs from assets/: the sprites the scenes name are in it at the
// sizes assets/sprites.txt gives, and a damaged atlas file is refused with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/render/sprite_atlas.h"

namespace {

struct Listed {
  int width = 0, height = 0;
};

std::map<std::string, Listed> SpritesList() {
  std::ifstream in(std::string(SITEWORK_SOURCE_DIR) + "/assets/sprites.txt");
  std::map<std::string, Listed> sprites;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    Listed size;
    fields >> name >> size.width >> size.height;
    sprites[name] = size;
  }
  return sprites;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Named by the test: CTest runs this file's tests side by side, each in a process of its own.
std::string Written(const std::string& bytes) {
  std::string path =
      testing::TempDir() + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".damaged.atlas";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

// Every "sprite" value anywhere in a scene file.
void CollectSprites(const nlohmann::json& node, std::vector<std::string>& names) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      if (key == "sprite" && value.is_string()) names.push_back(value.get<std::string>());
      CollectSprites(value, names);
    }
  } else if (node.is_array()) {
    for (const auto& value : node) CollectSprites(value, names);
  }
}

}  // namespace

TEST(SpriteAtlas, HoldsEveryListedSpriteAtItsSizeInsideItsPixels) {
  render::AtlasImage atlas = render::ReadAtlasFile(SPRITE_ATLAS);
  auto listed = SpritesList();
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(atlas.sprites.size(), listed.size());
  for (const auto& [name, size] : listed) {
    SCOPED_TRACE(name);
    auto it = atlas.sprites.find(name);
    ASSERT_NE(it, atlas.sprites.end());
    EXPECT_EQ(it->second.w, size.width);
    EXPECT_EQ(it->second.h, size.height);
    // Something is drawn there: not every pixel of the sprite is transparent.
    bool ink = false;
    for (int y = it->second.y; y < it->second.y + it->second.h && !ink; ++y)
      for (int x = it->second.x; x < it->second.x + it->second.w && !ink; ++x)
        ink = atlas.pixels[(static_cast<std::size_t>(y) * atlas.width + x) * 4 + 3] > 0;
    EXPECT_TRUE(ink);
  }
}

TEST(SpriteAtlas, EverySpriteTheScenesNameIsInTheAtlas) {
  auto listed = SpritesList();
  int named = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(SITEWORK_SOURCE_DIR) + "/scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::vector<std::string> names;
    CollectSprites(nlohmann::json::parse(Slurp(entry.path().string())), names);
    for (const std::string& name : names) {
      ++named;
      if (name == "countdown_ring") continue;  // drawn by the canvas itself
      EXPECT_TRUE(listed.count(name)) << entry.path().filename() << " names the sprite " << name
                                      << ", which assets/sprites.txt does not list";
    }
  }
  EXPECT_GT(named, 20);
}

// The texture is filled a band of rows at a time: the bands put together are the whole picture,
// and a file that goes on after its last row is still refused at the last band.
TEST(SpriteAtlas, ReadInBandsItIsTheWholePicture) {
  render::AtlasImage whole = render::ReadAtlasFile(SPRITE_ATLAS);
  render::AtlasFile file(SPRITE_ATLAS);
  ASSERT_EQ(file.header().width, whole.width);
  EXPECT_TRUE(file.header().pixels.empty());
  const std::size_t row = static_cast<std::size_t>(whole.width) * 4;
  std::vector<std::uint8_t> banded(whole.pixels.size());
  for (int y = 0; y < whole.height; y += 37) file.ReadRows(37, banded.data() + row * static_cast<std::size_t>(y));
  EXPECT_TRUE(banded == whole.pixels);

  render::AtlasFile longer(Written(Slurp(SPRITE_ATLAS) + "x"));
  std::vector<std::uint8_t> band(row);
  for (int y = 0; y < whole.height - 1; ++y) longer.ReadRows(1, band.data());
  EXPECT_THROW(longer.ReadRows(1, band.data()), std::runtime_error);
}

TEST(SpriteAtlas, ADamagedFileIsRefusedWithItsReason) {
  std::string good = Slurp(SPRITE_ATLAS);
  ASSERT_GT(good.size(), 64u);
  std::string outside = good;
  outside[8 + 12 + 2 + outside[20]] = '\xff';  // the first sprite's x, far outside
  outside[8 + 12 + 2 + outside[20] + 1] = '\xff';
  const std::pair<std::string, std::string> cases[] = {
      {"", "ends early"},
      {"PNG\r\n\x1a\n" + good.substr(8), "not a sprite atlas"},
      {good.substr(0, good.size() - 1), "ends early"},
      {good + "x", "goes on after its pixels"},
      {outside, "lies outside the atlas"},
  };
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(reason);
    try {
      render::ReadAtlasFile(Written(bytes));
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("damaged.atlas"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(render::ReadAtlasFile(testing::TempDir() + "/no such.atlas"), std::runtime_error);
}
