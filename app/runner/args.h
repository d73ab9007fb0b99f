// Reading a command's arguments when a scenario is read. Every problem is an ArgError, which
// the scenario reader reports with the file and line (and sitework exits 2).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "app/runner/target.h"
#include "app/runner/tokens.h"
#include "platform/engine/reflect.h"

namespace runner {

class Extensions;

class ArgReader {
 public:
  // tokens: the arguments; line: the whole line they come from (for the text of expressions);
  // registry: the component types a scenario may name.
  ArgReader(std::span<const Token> tokens, std::string_view line, const Extensions& extensions,
            const engine::reflect::Registry& registry)
      : tokens_(tokens), line_(line), extensions_(extensions), registry_(registry) {}

  bool AtEnd() const { return next_ >= tokens_.size(); }
  // The next token without taking it; AtEnd() must be false.
  const Token& Peek() const { return tokens_[next_]; }
  // Takes the next token; "missing WHAT" when there is none.
  const Token& Next(std::string_view what);
  // Takes the next token when it is this unquoted word.
  bool TakeWord(std::string_view word);
  // One of the listed unquoted words.
  std::string OneOf(std::string_view what, std::initializer_list<std::string_view> choices);
  double Number(std::string_view what);
  // A number of seconds, 0 to a million.
  double Seconds(std::string_view what);
  // A number a float holds (a larger one would be stored as infinity).
  float Float(std::string_view what);
  long long Integer(std::string_view what, long long min, long long max);
  Target ReadTarget(std::string_view what = "target");
  const engine::reflect::TypeInfo& ComponentType(std::string_view what = "component type");
  // Takes every token left.
  std::span<const Token> Rest();
  // Fails when any token is left.
  void End() const;
  [[noreturn]] void Fail(const std::string& message) const;

  // The source text of tokens [first, last) of this reader, quotes included.
  std::string SourceText(std::size_t first, std::size_t last) const;
  std::size_t position() const { return next_; }
  std::span<const Token> tokens() const { return tokens_; }
  std::string_view line() const { return line_; }
  const Extensions& extensions() const { return extensions_; }
  const engine::reflect::Registry& registry() const { return registry_; }

 private:
  std::span<const Token> tokens_;
  std::size_t next_ = 0;
  std::string_view line_;
  const Extensions& extensions_;
  const engine::reflect::Registry& registry_;
};

}  // namespace runner
