// Splitting a scenario line into tokens: blanks separate them, double quotes hold blanks
// (with \" and \\ inside), and a line or its rest is a comment from a leading "#" or " # ".
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct Token {
  std::string text;  // unquoted and unescaped
  bool quoted = false;
  std::size_t begin = 0;  // where it stands in its line, quotes included
  std::size_t end = 0;
};

// What is wrong with one line of a scenario; the reader adds the file and line.
class ArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The tokens of one line (empty for a blank or comment line). A token that starts with a quote
// ends at its closing quote; elsewhere a quote is an ordinary character. Throws ArgError on an
// unclosed quote, text right after a closing quote, a control character or text not UTF-8.
std::vector<Token> Tokenize(std::string_view line);

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsUtf8(std::string_view text);

}  // namespace runner
