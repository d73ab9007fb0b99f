/*
 * Finds line numbers in JSON text by scanning it again, without building a document. LineOfPointer
 * splits a pointer into tokens and moves a Scanner down one level per token, skipping the values
 * before the one wanted. The other line lookups count line feeds up to an offset. PointerSegment
 * escapes a key in the form that SplitPointer undoes.
 */
#include "platform/engine/json_lines.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace engine {

namespace {

// Walks parsed JSON text token by token, counting lines; never recursive, so nesting depth costs
// no stack.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  int line() const { return line_; }
  // Does not count lines, so it must not be used to step over a line feed; SkipSpace counts those.
  void Advance() {
    if (!AtEnd()) ++pos_;
  }

  void SkipSpace() {
    while (!AtEnd()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        while (!AtEnd() && text_[pos_] != '\n') ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        std::size_t end = text_.find("*/", pos_ + 2);
        end = end == std::string_view::npos ? text_.size() : end + 2;
        // Line feeds inside a block comment count too, or later line numbers would be too low.
        for (; pos_ < end; ++pos_)
          if (text_[pos_] == '\n') ++line_;
      } else {
        return;
      }
    }
  }

  // The string at the cursor, unescaped enough to compare keys (\uXXXX becomes UTF-8).
  std::string ReadString() {
    // A valid JSON string holds no raw line feed, so line_ needs no update here.
    std::string out;
    Advance();  // the opening quote
    while (!AtEnd()) {
      char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      char e = Peek();
      Advance();
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u':
          AppendCodePoint(out);
          break;
        default:
          out += e;
          break;
      }
    }
    return out;
  }

  // Skips one value by counting brackets: in [1,{"a":2}] depth goes 1, 2, 1, 0, and the cursor
  // stops just after the last bracket. A scalar leaves depth at 0 and returns after one token.
  void SkipValue() {
    int depth = 0;
    SkipSpace();
    while (!AtEnd()) {
      char c = Peek();
      if (c == '"') {
        // Read as a whole, so brackets inside a string do not change depth.
        ReadString();
      } else if (c == '{' || c == '[') {
        ++depth;
        Advance();
      } else if (c == '}' || c == ']') {
        --depth;
        Advance();
      } else if (c == ',' || c == ':') {
        Advance();
      } else {
        // Advancing before the test guarantees progress; '/' ends a scalar because a comment may
        // follow it directly.
        do Advance();
        while (!AtEnd() && std::string_view(",]}: \t\r\n/").find(Peek()) == std::string_view::npos);
      }
      if (depth <= 0) return;
      SkipSpace();
    }
  }

 private:
  unsigned ReadHex4() {
    unsigned value = 0;
    // Reads at most four digits and stops at the end of the text; with no hex digit there, the
    // position stays and 0xFFFD is returned.
    auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + std::min(pos_ + 4, text_.size()), value, 16);
    pos_ = static_cast<std::size_t>(end - text_.data());
    return ec == std::errc() ? value : 0xFFFD;
  }
  void AppendCodePoint(std::string& out) {
    unsigned cp = ReadHex4();
    if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
      pos_ += 2;
      unsigned low = ReadHex4();
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// "/a~1b/0" gives "a/b" and "0": the split comes before unescaping, so an escaped slash does not
// end a token. An empty pointer gives no tokens and so names the root.
std::vector<std::string> SplitPointer(std::string_view pointer) {
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  while (pos < pointer.size() && pointer[pos] == '/') {
    std::size_t end = pointer.find('/', pos + 1);
    if (end == std::string_view::npos) end = pointer.size();
    std::string token;
    for (std::size_t i = pos + 1; i < end; ++i) {
      if (pointer[i] == '~' && i + 1 < end) {
        token += pointer[i + 1] == '1' ? '/' : '~';
        ++i;
      } else {
        token += pointer[i];
      }
    }
    tokens.push_back(std::move(token));
    pos = end;
  }
  return tokens;
}

}  // namespace

int LineAtOffset(std::string_view text, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}

int LineOfParseError(std::string_view text, std::size_t bytesRead) {
  // The last byte read sits at bytesRead - 1; 0 is kept at the start, as the unsigned subtraction
  // would wrap.
  return LineAtOffset(text, bytesRead == 0 ? 0 : bytesRead - 1);
}

int LineOfPointer(std::string_view text, std::string_view pointer) {
  Scanner scan(text);
  scan.SkipSpace();
  int found = scan.line();
  for (const std::string& token : SplitPointer(pointer)) {
    if (scan.Peek() == '{') {
      scan.Advance();
      bool matched = false;
      while (true) {
        scan.SkipSpace();
        if (scan.Peek() != '"') return found;  // end of the object: no such key
        // Taken before the key is read, as the value may begin on a later line.
        int keyLine = scan.line();
        std::string key = scan.ReadString();
        scan.SkipSpace();
        scan.Advance();  // ':'
        scan.SkipSpace();
        if (key == token) {
          found = keyLine;
          matched = true;
          break;
        }
        scan.SkipValue();
        scan.SkipSpace();
        if (scan.Peek() == ',') scan.Advance();
      }
      if (!matched) return found;
    } else if (scan.Peek() == '[') {
      std::size_t index = 0;
      auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
      if (ec != std::errc() || end != token.data() + token.size()) return found;
      scan.Advance();
      for (std::size_t i = 0;; ++i) {
        scan.SkipSpace();
        if (scan.AtEnd() || scan.Peek() == ']') return found;  // past the end of the list
        if (i == index) break;
        scan.SkipValue();
        scan.SkipSpace();
        if (scan.Peek() == ',') scan.Advance();
      }
      found = scan.line();
    } else {
      return found;
    }
  }
  return found;
}

// One pass over the key keeps the "~" of a new "~1" from being escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string PointerSegment(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace engine
