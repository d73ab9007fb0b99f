/*
 * Walks a command's tokens from left to right with one cursor and turns them into typed values, or
 * throws an ArgError. The typed readers take their token through Next, so an absent argument is
 * reported as missing before any conversion is tried. A parser calls them in the order the
 * arguments are written and usually finishes with End, which refuses leftovers.
 */
#include "app/runner/args.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "app/runner/fields.h"
#include "app/runner/reading.h"
#include "platform/engine/input_file.h"

namespace runner {

const Token& ArgReader::Next(std::string_view what) {
  if (AtEnd()) Fail(fmt::format("missing {}", what));
  return tokens_[next_++];
}

bool ArgReader::TakeWord(std::string_view word) {
  // A quoted word is text, not a keyword, so it stays in place and the cursor does not move.
  if (AtEnd() || Peek().quoted || Peek().text != word) return false;
  ++next_;
  return true;
}

std::string ArgReader::OneOf(std::string_view what, std::initializer_list<std::string_view> choices) {
  const Token& token = Next(what);
  for (auto choice : choices)
    if (!token.quoted && token.text == choice) return token.text;
  Fail(fmt::format("{} must be {}, got \"{}\"", what, fmt::join(choices, " or "), engine::Excerpt(token.text)));
}

double ArgReader::Number(std::string_view what) {
  const Token& token = Next(what);
  auto value = ReadNumber(token.text);
  if (!value) Fail(fmt::format("{} must be a number, got \"{}\"", what, engine::Excerpt(token.text)));
  return *value;
}

float ArgReader::Float(std::string_view what) {
  const Token& token = Next(what);
  auto value = ReadNumber(token.text);
  // The range is checked on the double, before the cast: 1e39 fits a double but no float.
  if (!value || std::fabs(*value) > std::numeric_limits<float>::max())
    Fail(fmt::format("{} must be a number from -3.4e38 to 3.4e38, got \"{}\"", what, engine::Excerpt(token.text)));
  return static_cast<float>(*value);
}

double ArgReader::Seconds(std::string_view what) {
  double value = Number(what);
  if (value < 0 || value > 1e6) Fail(fmt::format("{} must be from 0 to 1000000 seconds", what));
  return value;
}

long long ArgReader::Integer(std::string_view what, long long min, long long max) {
  const Token& token = Next(what);
  auto value = ReadNumber(token.text);
  // The text is searched too because the value cannot tell: 3.0 and 1e3 are whole as doubles, yet
  // both are refused.
  if (!value || token.text.find_first_of(".eE") != std::string::npos || *value < static_cast<double>(min) ||
      *value > static_cast<double>(max))
    Fail(fmt::format("{} must be a whole number from {} to {}, got \"{}\"", what, min, max,
                     engine::Excerpt(token.text)));
  return static_cast<long long>(*value);
}

Target ArgReader::ReadTarget(std::string_view what) { return Target::Parse(Next(what).text, registry_); }

const engine::reflect::TypeInfo& ArgReader::ComponentType(std::string_view what) {
  return FindComponentType(registry_, Next(what).text);
}

std::span<const Token> ArgReader::Rest() {
  // The cursor moves to the end, so a later End() passes.
  auto rest = tokens_.subspan(next_);
  next_ = tokens_.size();
  return rest;
}

void ArgReader::End() const {
  if (!AtEnd()) Fail(fmt::format("unexpected \"{}\"", engine::Excerpt(Peek().text)));
}

void ArgReader::Fail(const std::string& message) const { throw ArgError(message); }

std::string ArgReader::SourceText(std::size_t first, std::size_t last) const {
  // An empty or out-of-range span gives an empty string. Otherwise the text is cut from the line
  // itself, which keeps the spacing between tokens.
  if (first >= last || last > tokens_.size()) return {};
  std::size_t begin = tokens_[first].begin, end = tokens_[last - 1].end;
  return std::string(line_.substr(begin, end - begin));
}

}  // namespace runner
