// The floating-point from_chars that the WebAssembly build uses, held against the standard
// library's own: same end, same error, same bits, for the forms the readers meet and the edges
// of the grammar.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/engine/std_compat.h"

namespace {

template <class T>
void ExpectSameAsStandard(const std::string& text) {
  SCOPED_TRACE(text);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // A value that no case produces, to see that errors leave it alone.
  T expected = T(-12345.5);
  T actual = T(-12345.5);
  auto want = std::from_chars(first, last, expected);
  auto got = compat::FromCharsFallback(first, last, actual);
  EXPECT_EQ(got.ptr - first, want.ptr - first);
  EXPECT_EQ(static_cast<int>(got.ec), static_cast<int>(want.ec));
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual));
    EXPECT_EQ(std::signbit(actual), std::signbit(expected));
  } else {
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    EXPECT_EQ(std::bit_cast<Bits>(actual), std::bit_cast<Bits>(expected)) << actual << " against " << expected;
  }
}

TEST(StdCompatTest, FloatingFromCharsReadsAsTheStandardOneDoes) {
  const char* cases[] = {
      // The forms the scene reader, the scenario reader and the printed numbers use.
      "0", "1", "-1", "1.5", "-0", "-0.0", "0.1", "0.30000001192092896", "12.345", "3.14159265358979323846", "1e3",
      "1E-3", "2.5e+2", "123456789012345678901234567890", "0.000000000000000000000000000001",
      // Where the number ends early: the rest is left for the caller.
      "1.5x", "1e", "1e+", "1e-x", "1.e5", "5.", ".5", "1.2.3", "1e5e5", "12 34", "0x1p3", "1,5",
      // Not numbers at all: blanks, a '+', a lone point or sign.
      "", ".", "-", "+1", " 1", "e5", "-.", "x",
      // Infinities and NaNs, in any case, with and without a payload.
      "inf", "-inf", "INF", "infinity", "Infinity", "infinit", "infx", "nan", "-nan", "NaN", "nan(123)", "nan(abc_9)",
      "nan(", "nan(1 2)", "nanx",
      // The edges of the ranges: overflow, underflow to zero, the smallest subnormals.
      "1e400", "-1e400", "1e-400", "4.9e-324", "2.4e-324", "1e-320", "1.7976931348623157e308", "1.7976931348623159e308",
      "3.4028234e38", "3.4028236e38", "3.5e38", "1e-45", "1.4e-45", "7e-46", "1e-50", "1.17549435e-38", "0e-999",
      "0e999", "00000.00000e5"};
  for (const char* text : cases) {
    ExpectSameAsStandard<double>(text);
    ExpectSameAsStandard<float>(text);
  }
}

TEST(StdCompatTest, BitCastKeepsTheBits) {
  EXPECT_EQ(compat::bit_cast<std::uint32_t>(1.0f), 0x3f800000u);
  EXPECT_EQ(compat::bit_cast<float>(0x80000000u), -0.0f);
  EXPECT_TRUE(std::signbit(compat::bit_cast<float>(0x80000000u)));
}

}  // namespace
