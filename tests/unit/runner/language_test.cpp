// The scenario language's tokens, numbers and comparisons.
#include <gtest/gtest.h>

#include "app/runner/reading.h"
#include "app/runner/tokens.h"

namespace runner {
namespace {

// Puts quoted tokens in angle brackets, so a test can tell a quoted word from a bare one and see
// an empty quoted token, which shows as <>.
std::vector<std::string> Texts(std::string_view line) {
  std::vector<std::string> texts;
  for (auto& token : Tokenize(line)) texts.push_back(token.quoted ? "<" + token.text + ">" : token.text);
  return texts;
}

TEST(Tokenize, SplitsAtBlanksAndKeepsQuotedTextWhole) {
  using V = std::vector<std::string>;
  // The parentheses around V{...} are for the preprocessor, which would otherwise split the
  // macro's arguments at the commas inside the braces.
  EXPECT_EQ(Texts("  wait\t1.5  "), (V{"wait", "1.5"}));
  EXPECT_EQ(Texts(R"(type Canvas/Name "Big Digger")"), (V{"type", "Canvas/Name", "<Big Digger>"}));
  // An escaped quote and an escaped backslash lose their backslash, while \n stays as two
  // characters and does not become a line break.
  EXPECT_EQ(Texts(R"(type X "say \"hi\" \\ \n")"), (V{"type", "X", R"(<say "hi" \ \n>)"}));
  EXPECT_EQ(Texts(R"(expect text X == "")"), (V{"expect", "text", "X", "==", "<>"}));
  EXPECT_EQ(Texts("# a comment line"), V{});
  // As the first thing on a line, # starts a comment even with text right behind it. Later in the
  // line, #Play is a token and a # followed by a blank starts the comment.
  EXPECT_EQ(Texts("   #indented comment"), V{});
  EXPECT_EQ(Texts("click #Play # tap it"), (V{"click", "#Play"}));
  EXPECT_EQ(Texts("click #Play #tag"), (V{"click", "#Play", "#tag"}));
  EXPECT_EQ(Texts(R"(type X "a # b" # note)"), (V{"type", "X", "<a # b>"}));
  EXPECT_EQ(Texts("print a#b"), (V{"print", "a#b"}));
  // A quote inside a bare word is an ordinary character, so the blank in "b c" still splits and
  // neither piece counts as quoted.
  EXPECT_EQ(Texts(R"(override T.list ["a","b c"])"), (V{"override", "T.list", R"(["a","b)", R"(c"])"}));
  EXPECT_EQ(Texts(""), V{});
}

TEST(Tokenize, RecordsWhereEachTokenStands) {
  auto tokens = Tokenize(R"(type  "a b" c)");
  ASSERT_EQ(tokens.size(), 3u);
  // Four letters and two blanks put the opening quote at 6. The range takes in both quotes, and
  // its end is one past the closing one, at 11.
  EXPECT_EQ(tokens[1].begin, 6u);
  EXPECT_EQ(tokens[1].end, 11u);
}

TEST(Tokenize, RefusesMalformedLines) {
  for (std::string_view line : {R"(type X "open)", R"(type X "a"b)", "wait 1\x01", "bad \xff\xfe", "overlong \xc0\xaf",
                                "surrogate \xed\xa0\x80", "cut \xe2\x82"}) {
    EXPECT_THROW(Tokenize(line), ArgError) << line;
  }
  // Well-formed text of two, three and four bytes a character passes, so the refusals above are
  // about broken encoding, not about non-ASCII text.
  EXPECT_NO_THROW(Tokenize("type X \"Grüße, 工地 🚜\""));
}

TEST(ReadNumber, TakesDecimalNumbersOnly) {
  EXPECT_EQ(ReadNumber("12"), 12.0);
  EXPECT_EQ(ReadNumber("-0.5"), -0.5);
  EXPECT_EQ(ReadNumber("+3"), 3.0);
  EXPECT_EQ(ReadNumber(".25"), 0.25);
  EXPECT_EQ(ReadNumber("1e3"), 1000.0);
  // Several of these, such as " 1", "0x10", "inf" and "nan", would be accepted by strtod. "1e999"
  // is too large for a double and is refused instead of becoming infinity.
  for (std::string_view text : {"", "-", ".", "1.2.3", "1e", "0x10", "inf", "nan", "true", "1 2", " 1", "1,5", "1e999"})
    EXPECT_FALSE(ReadNumber(text)) << text;
}

TEST(FormatNumber, ThreeDecimalsWithoutNegativeZero) {
  EXPECT_EQ(FormatNumber(12.3456), "12.346");
  // Rounding to three decimals leaves a zero, and its minus sign has to go.
  EXPECT_EQ(FormatNumber(-0.0001), "0.000");
  EXPECT_EQ(FormatNumber(-2.5), "-2.500");
  EXPECT_EQ(FormatNumber(0), "0.000");
}

// The tolerance applies to the ordering operators too: 2 is not greater than 1.999, because a
// difference of a thousandth counts as equal, yet 2 is at least 2.0009 for the same reason.
TEST(Compare, NumbersWithinAThousandthOtherwiseText) {
  struct Case {
    std::string_view actual;
    CompareOp op;
    std::string_view expected;
    bool holds;
  } cases[] = {
      {"0.250", CompareOp::Equal, "0.25", true},
      {"0.250", CompareOp::Equal, "0.251", true},
      {"0.250", CompareOp::Equal, "0.2515", false},
      {"3", CompareOp::Equal, "3.000", true},
      {"0.250", CompareOp::NotEqual, "0.2505", false},
      {"0.250", CompareOp::Less, "0.2505", false},  // equal within the tolerance is not less
      {"0.250", CompareOp::LessEqual, "0.2505", true},
      {"0.250", CompareOp::Less, "0.3", true},
      {"2", CompareOp::Greater, "1.999", false},
      {"2", CompareOp::GreaterEqual, "2.0009", true},
      {"2", CompareOp::Greater, "1.5", true},
      {"-1", CompareOp::Less, "0", true},
      {"Play", CompareOp::Equal, "Play", true},
      {"Play", CompareOp::Equal, "play", false},
      {"Play", CompareOp::NotEqual, "Pause", true},
      {"1.000 2.000", CompareOp::Equal, "1 2", false},  // vectors compare as text
      {"none", CompareOp::Greater, "0", false},         // ordering needs two numbers
      {"true", CompareOp::Equal, "true", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Compare(c.actual, c.op, c.expected), c.holds)
        << c.actual << " " << CompareOpText(c.op) << " " << c.expected;
}

}  // namespace
}  // namespace runner
