// The quick JSON reader of scene files: on text it reads, the same value as the JSON library
// (types included); on text it is not sure of, nothing, so that the library reads it and names
// the fault.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/scene_json.h"

using engine::scene::QuickParseJson;
using nlohmann::json;

namespace {

// Equal as the library would read them: the same type at every place (signed, unsigned and
// floating numbers apart, the sign of a zero too), the same keys in the same order.
bool Same(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i.key() != j.key() || !Same(*i, *j)) return false;
      return true;
    }
    case json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
      return true;
    }
    case json::value_t::number_float:
      return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
    default:
      return a == b;
  }
}

json Library(const std::string& text) { return json::parse(text, nullptr, true, true); }

}  // namespace

TEST(QuickJson, ReadsWhatTheLibraryReadsToTheSameValue) {
  const char* cases[] = {
      "{}",
      "[]",
      " \t\r\n{ \"a\" : [ 1 , 2 ] } \n",
      "{\"objects\": [{\"name\": \"A\", \"position\": [1.5, -2, 0], \"active\": false, \"tag\": null}]}",
      // numbers: unsigned without a sign, signed with one, floating with a point or an exponent
      "[0, -0, 7, -7, 123456789012345678, -123456789012345678, 0.0, -0.0, 1.0, 1e2, 1E+2, 2.5e-3, -1.25E-1]",
      "[0.1, 0.30000000000000004, 1.7976931348623157e308, 4.9e-324, 3.14159265358979323846264338327950288]",
      // strings: escapes, \u with surrogate pairs, UTF-8 taken as it stands, DEL unescaped
      R"(["\" \\ \/ \b \f \n \r \t", "\u0041\u00e9\u20AC\ud83d\ude00", "\u0000x", "é € 😀 中", "a\u007fb"])",
      "[\"\x7f\"]",
      // comments wherever blanks go, to the end of the line or between the marks
      "// head\n{ /* a */ \"a\" /**/ : // b\n 1 /* c */ } // tail",
      "[1, // one\r 2 /* two ** / */, 3]//",
      // a repeated key keeps its place and takes the last value
      "{\"b\": 1, \"a\": {\"x\": 1}, \"b\": [2], \"a\": 3}",
      "[[[[[[[[[[[[[[[[[[[[\"deep\"]]]]]]]]]]]]]]]]]]]]",
      "[true, false, null, \"\", {\"\": \"\"}]",
      "\"just a string\"",
      "42",
  };
  for (const char* text : cases) {
    auto quick = QuickParseJson(text);
    ASSERT_TRUE(quick) << text;
    EXPECT_TRUE(Same(*quick, Library(text)))
        << text << "\nquick:   " << quick->dump() << "\nlibrary: " << Library(text).dump();
  }
}

TEST(QuickJson, TheShippedScenesReadAsTheLibraryReadsThem) {
  for (const char* name : {"build", "Start", "Splash", "Loading", "Mainmanu", "GamePlay"}) {
    std::ifstream in(std::string(SITEWORK_SOURCE_DIR) + "/scenes/" + name + ".json", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty()) << name;
    auto quick = QuickParseJson(text);
    ASSERT_TRUE(quick) << name;
    EXPECT_TRUE(Same(*quick, Library(text))) << name;
  }
}

// Bad text, and text the library reads by rules of its own (a byte-order mark, a NUL taken for
// the end, integers near the 64-bit limits, overflowing numbers): left to the library.
TEST(QuickJson, LeavesBadAndUnusualTextToTheLibrary) {
  const std::string cases[] = {
      "",
      "  ",
      "{",
      "{\"a\": 1,}",
      "[1,]",
      "[1 2]",
      "{\"a\" 1}",
      "{a: 1}",
      "{\"a\": 1} x",
      "[01]",
      "[-]",
      "[1.]",
      "[.5]",
      "[+1]",
      "[1e]",
      "[1e999]",
      "[-1e999]",
      "[tru]",
      "[True]",
      "[\"tab\tin a string\"]",
      "[\"unclosed]",
      "[\"\\x\"]",
      "[\"\\u12\"]",
      "[\"\\ud83d\"]",
      "[\"\\ud83d\\u0041\"]",
      "[\"\\ude00\"]",
      "[\"\xc0\xaf\"]",          // an overlong form
      "[\"\xed\xa0\x80\"]",      // a surrogate in UTF-8
      "[\"\xf4\x90\x80\x80\"]",  // past U+10FFFF
      "[\"\xe2\x82\"]",          // cut short
      "[1] /* unclosed",
      "[1] / 2",
      "\xef\xbb\xbf[1]",
      std::string("[1]\0", 4),
      std::string("[1] // a\0b", 10),
      "[12345678901234567890]",
      "[-9223372036854775808]",
      std::string(300, '[') + std::string(300, ']'),
  };
  for (const std::string& text : cases) EXPECT_FALSE(QuickParseJson(text)) << text;
}
