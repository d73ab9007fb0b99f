// The top-level list of a scene file cut into its elements: each element, read by the JSON
// library, is what the library reads at that place of the whole text; text of another shape is
// left whole.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/object_list.h"

using engine::scene::ListElements;
using nlohmann::json;

namespace {

json Library(std::string_view text) { return json::parse(text.begin(), text.end(), nullptr, true, true); }

// The elements as the library reads them one by one, against its reading of the whole list.
void ExpectSameAsWhole(const std::string& text) {
  auto elements = ListElements(text, "objects");
  ASSERT_TRUE(elements) << text;
  const json whole = Library(text).at("objects");
  ASSERT_EQ(elements->size(), whole.size()) << text;
  for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(Library((*elements)[i]), whole[i]) << text << " #" << i;
}

}  // namespace

TEST(ObjectList, ElementsReadAsTheWholeListReads) {
  const char* cases[] = {
      R"({"objects": []})",
      " \n{ \"objects\" : [ 1 , 2 ] } \n",
      R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C"}]}, {"name": "D"}]})",
      // the marks that end an element, inside strings: brackets, commas, quotes and backslashes
      R"({"objects": [{"text": "a, b] c} [d {"}, "\" , ]", "\\", "\\\" ]", {"x": "\u005d,"}]})",
      // comments where blanks go, marks inside them
      "{\"objects\": [1 /* , ] } */, // ], x\n 2, /**/ [3, /* ] */ 4]] // tail\n}",
      "{\"objects\": [\"        eight blanks        \",         {\"a\":         1}]}",
  };
  for (const char* text : cases) ExpectSameAsWhole(text);
}

TEST(ObjectList, TheShippedScenesCutAsTheyRead) {
  for (const char* name : {"Start", "Splash", "Loading", "Mainmanu", "GamePlay"}) {
    std::ifstream in(std::string(SITEWORK_SOURCE_DIR) + "/scenes/" + name + ".json", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty()) << name;
    ExpectSameAsWhole(text);
  }
}

// Other shapes, and text whose fault the library must name, are not cut.
TEST(ObjectList, OtherShapesAreLeftWhole) {
  const std::string cases[] = {
      "",
      "[1]",
      R"({"other": [1]})",
      R"({"objects": [1], "more": 2})",
      R"({"objects": {"a": 1}})",
      R"({"objects": [1]} x)",
      R"({"objects": [1})",
      R"({"objects": [1, "unclosed]})",
      "{\"objects\": [1 /* unclosed ]}",
      "{\"objects\": [1 / 2]}",
      "\xef\xbb\xbf{\"objects\": [1]}",
      std::string("{\"objects\": [1\0, 2]}", 20),  // the library would read "1" and stop there
  };
  for (const std::string& text : cases) EXPECT_FALSE(ListElements(text, "objects")) << text;
}
