/*
 * Checks one scenario line and cuts it into tokens. The encoding and control characters are
 * checked before any splitting, so the scanner can go byte by byte: blanks, quotes, backslashes
 * and "#" never occur inside a multi-byte UTF-8 character.
 */
#include "app/runner/tokens.h"

namespace runner {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool IsUtf8(std::string_view text) {
  std::size_t i = 0, n = text.size();
  while (i < n) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    char32_t cp;
    if ((byte & 0xE0) == 0xC0)
      length = 2, cp = byte & 0x1F;
    else if ((byte & 0xF0) == 0xE0)
      length = 3, cp = byte & 0x0F;
    else if ((byte & 0xF8) == 0xF0)
      length = 4, cp = byte & 0x07;
    else
      return false;
    // This must come before the loop below, which would otherwise read past the end on a character
    // cut short.
    if (i + length > n) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: for C3 A9, 3 shifted by six plus 0x29 gives U+00E9.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length. C0 80 decodes to 0, below the 0x80 that two bytes require, and is
    // refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::vector<Token> Tokenize(std::string_view line) {
  if (!IsUtf8(line)) throw ArgError("the line is not UTF-8 text");
  // Without the cast, a signed char would make bytes from 0x80 up negative, and accented letters
  // would count as control characters.
  for (char c : line)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') throw ArgError("the line holds a control character");

  std::vector<Token> tokens;
  std::size_t i = 0, n = line.size();
  while (true) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    // A leading "#" makes the line a comment; later, a "#" between blanks starts one.
    if (line[i] == '#' && (tokens.empty() || (i + 1 < n && IsBlank(line[i + 1])))) break;

    Token token;
    token.begin = i;
    if (line[i] == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i];
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        // A backslash before any other character stays as an ordinary one.
        if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          token.text += line[i + 1];
          i += 2;
          continue;
        }
        token.text += c;
        ++i;
      }
      if (!closed) throw ArgError("a quoted text is not closed");
      if (i < n && !IsBlank(line[i])) throw ArgError("a closing quote must be followed by a blank");
    } else {
      // A quote inside a word is an ordinary character: JSON values such as ["a","b"] stay whole.
      while (i < n && !IsBlank(line[i])) token.text += line[i++];
    }
    token.end = i;
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace runner
