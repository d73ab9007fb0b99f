/*
 * Builds the printed form of values and compares such forms again. The Reading factories send
 * numbers through FormatNumber, and Compare uses ReadNumber to decide whether two texts are
 * compared as numbers or as plain text. Failure is carried in the result, as a problem or an empty
 * optional, rather than thrown.
 */
#include "app/runner/reading.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/std_compat.h"

namespace runner {
namespace {

// Both sides print with three decimals, so anything closer than that is the same number.
constexpr double kTolerance = 0.001 + 1e-9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Reading Reading::Text(std::string text) { return Reading{std::move(text), {}, {}}; }
Reading Reading::Bool(bool value) { return Text(value ? "true" : "false"); }
Reading Reading::Int(long long value) { return Text(std::to_string(value)); }
Reading Reading::Number(double value) { return Text(FormatNumber(value)); }

// Components are joined by single blanks, so 1 and 2.5 give "1.000 2.500"; an empty span gives an
// empty text that still counts as read.
Reading Reading::Vector(std::span<const float> components) {
  std::string text;
  for (float c : components) {
    if (!text.empty()) text += ' ';
    text += FormatNumber(c);
  }
  return Text(std::move(text));
}

Reading Reading::Missing(std::string problem) { return Reading{{}, std::move(problem), {}}; }

std::string FormatNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::string text = fmt::format("{:.3f}", value);
  // A small negative such as -0.0004 rounds to "-0.000"; without this it would differ as text from
  // a plain zero.
  if (text == "-0.000") text = "0.000";
  return text;
}

// The scan checks the whole form first and from_chars converts afterwards. In "-1.5e3" it counts
// two digits and one exponent digit; "5." and ".5" pass, "." does not.
std::optional<double> ReadNumber(std::string_view text) {
  std::size_t i = 0, n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  // This also turns away empty text, which text.front() below relies on.
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  // from_chars does not take a leading '+'.
  std::string_view body = text.front() == '+' ? text.substr(1) : text;
  double value = 0;
  auto [end, error] = compat::from_chars(body.data(), body.data() + body.size(), value);
  // A well-formed number too large for a double, such as "1e999", is refused here.
  if (error != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<CompareOp> CompareOpFromToken(std::string_view token) {
  if (token == "==") return CompareOp::Equal;
  if (token == "!=") return CompareOp::NotEqual;
  if (token == "<") return CompareOp::Less;
  if (token == "<=") return CompareOp::LessEqual;
  if (token == ">") return CompareOp::Greater;
  if (token == ">=") return CompareOp::GreaterEqual;
  return std::nullopt;
}

std::string_view CompareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::Equal:
      return "==";
    case CompareOp::NotEqual:
      return "!=";
    case CompareOp::Less:
      return "<";
    case CompareOp::LessEqual:
      return "<=";
    case CompareOp::Greater:
      return ">";
    case CompareOp::GreaterEqual:
      return ">=";
  }
  return "?";
}

bool Compare(std::string_view actual, CompareOp op, std::string_view expected) {
  return Compare(actual, op, expected, ReadNumber(expected));
}

// The last argument must be ReadNumber of the expected text; an empty one forces a text
// comparison, even if both texts look numeric.
bool Compare(std::string_view actual, CompareOp op, std::string_view expected, std::optional<double> b) {
  std::optional<double> a;
  // The actual text is parsed only when the expected one is a number, since otherwise the result
  // would go unused.
  if (b) a = ReadNumber(actual);
  if (!a || !b) {
    if (op == CompareOp::Equal) return actual == expected;
    if (op == CompareOp::NotEqual) return actual != expected;
    return false;
  }
  // Ordering agrees with equality: values within the tolerance are equal, never less or greater.
  bool equal = std::fabs(*a - *b) <= kTolerance;
  // With 2.000 against 2.001 the difference is within the tolerance, so == and <= hold and < does
  // not; against 2.002, < holds.
  switch (op) {
    case CompareOp::Equal:
      return equal;
    case CompareOp::NotEqual:
      return !equal;
    case CompareOp::Less:
      return !equal && *a < *b;
    case CompareOp::LessEqual:
      return equal || *a < *b;
    case CompareOp::Greater:
      return !equal && *a > *b;
    case CompareOp::GreaterEqual:
      return equal || *a > *b;
  }
  return false;
}

}  // namespace runner
