/*
 * Turns commented JSON text into a Json value, and separately cuts a one-list document into the
 * texts of its elements. QuickReader is a recursive-descent parser: Read enters Value, which picks
 * a branch by the first byte and comes back through Object and Array for nested values, all of
 * them moving one shared cursor. Any refusal returns false up the whole chain and becomes an empty
 * optional, so no half-built value gets out. ListElements builds no values; it only tracks
 * strings, comments and bracket depth to find where elements end. Both rely on SkipBlanks to pass
 * over whitespace and comments.
 */
#include "platform/scene/scene_json.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/std_compat.h"

namespace engine::scene {

namespace {

using reflect::Json;

// Nesting deeper than this is left to the library, which keeps no call stack per level (the
// WebAssembly build's stack is small).
constexpr int kMaxNesting = 200;

// Blanks and comments; false at a stray '/' or an unclosed comment (and at a NUL byte, which
// the library takes for the end of the text).
// Eight blanks, as a word: indentation is most of a scene file's bytes.
bool EightBlanks(const char* p, const char* end) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  std::uint64_t word;
  // This test must come before the copy, which reads eight bytes whatever is there. memcpy allows
  // any alignment, and as all eight bytes are equal, byte order doesn't matter.
  if (end - p < 8) return false;
  std::memcpy(&word, p, 8);
  return word == kBlanks;
}

// Moves p to the first byte that is neither blank nor comment. True may also mean that p reached
// the end, so callers test for that before reading *p.
bool SkipBlanks(const char*& p, const char* end) {
  while (p != end) {
    if (EightBlanks(p, end)) {
      p += 8;
      continue;
    }
    char c = *p;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++p;
    } else if (c == '/') {
      if (end - p < 2) return false;
      if (p[1] == '/') {
        p += 2;
        // Stops on the line break without taking it; the outer loop then skips it as a blank. A
        // line comment may also run to the end of the text.
        while (p != end && *p != '\n' && *p != '\r') {
          if (*p == '\0') return false;
          ++p;
        }
      } else if (p[1] == '*') {
        p += 2;
        while (true) {
          if (p == end || *p == '\0') return false;
          if (*p == '*' && p + 1 != end && p[1] == '/') break;
          ++p;
        }
        p += 2;
      } else {
        return false;
      }
    } else {
      break;
    }
  }
  return true;
}

// Each parsing method starts with p_ on the first byte of its item and, on success, leaves it just
// past the last one. After a failure p_ and the output may be half advanced, so the whole read
// must be dropped, not resumed.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Read(Json& out) {
    if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) return false;  // a byte-order mark
    if (!Skip() || p_ == end_) return false;
    if (!Value(out, 0)) return false;
    // Anything but blanks and comments after the value refuses the text, so "1 2" is not read as
    // 1.
    return Skip() && p_ == end_;
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool Skip() { return SkipBlanks(p_, end_); }

  bool Value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        // The outermost container is entered at depth 0, so 200 nested containers are read and the
        // 201st is refused. Scalars don't count towards the limit.
        return depth < kMaxNesting && Object(out, depth + 1);
      case '[':
        return depth < kMaxNesting && Array(out, depth + 1);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        if (!Literal("true")) return false;
        out = true;
        return true;
      case 'f':
        if (!Literal("false")) return false;
        out = false;
        return true;
      case 'n':
        if (!Literal("null")) return false;
        out = nullptr;
        return true;
      // Bytes that start no JSON value also land here, and Number refuses them because it needs a
      // digit after the optional minus.
      default:
        return Number(out);
    }
  }

  bool Literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool Object(Json& out, int depth) {
    ++p_;
    // The value must become an object before get_ptr, which gives null for any other type. Members
    // are then parsed straight into its storage, with no copy of each finished child.
    out = Json::object();
    auto& members = *out.get_ptr<Json::object_t*>();
    if (!Skip() || p_ == end_) return false;
    if (*p_ == '}') {
      ++p_;
      return true;
    }
    while (true) {
      // Checked on every round, so a comma must be followed by another key and {"a":1,} is
      // refused.
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!String(key) || !Skip() || p_ == end_ || *p_ != ':') return false;
      ++p_;
      if (!Skip()) return false;
      // A repeated key keeps its place and takes the last value, as with the library.
      if (!Value(members[std::move(key)], depth)) return false;
      if (!Skip() || p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      if (!Skip()) return false;
    }
  }

  bool Array(Json& out, int depth) {
    ++p_;
    out = Json::array();
    auto& elements = *out.get_ptr<Json::array_t*>();
    if (!Skip() || p_ == end_) return false;
    if (*p_ == ']') {
      ++p_;
      return true;
    }
    while (true) {
      // The reference to the new element stays good during the nested call, because that call
      // writes only inside the element and never grows this array. In [1,] the call meets ']' and
      // fails, which refuses the trailing comma.
      if (!Value(elements.emplace_back(), depth)) return false;
      if (!Skip() || p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      if (!Skip()) return false;
    }
  }

  // JSON's number grammar. Integers keep the library's types: unsigned without a sign, signed
  // with one; those near the 64-bit limits are left to it.
  bool Number(Json& out) {
    const char* start = p_;
    bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !IsDigit(*p_)) return false;
    // A leading zero ends the integer part. For "01" the cursor stops at '1', where the caller
    // expects a separator or the end, and the text is refused.
    if (*p_ == '0')
      ++p_;
    else
      while (p_ != end_ && IsDigit(*p_)) ++p_;
    const char* digitsEnd = p_;
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ != end_ && IsDigit(*p_)) ++p_;
      whole = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ != end_ && IsDigit(*p_)) ++p_;
      whole = false;
    }
    if (whole) {
      const char* digits = start + (negative ? 1 : 0);
      // Eighteen digits are at most 999999999999999999, which fits both 64-bit types, so neither
      // the loop below nor the negation can overflow.
      if (digitsEnd - digits > 18) return false;
      std::uint64_t value = 0;
      for (const char* d = digits; d != digitsEnd; ++d) value = value * 10 + static_cast<std::uint64_t>(*d - '0');
      if (negative)
        out = -static_cast<std::int64_t>(value);
      else
        out = value;
      return true;
    }
    // Any fraction or exponent gives a double, even for a whole value: 1e2 becomes 100.0, not the
    // integer 100.
    double value = 0;
    auto [ptr, error] = compat::from_chars(start, p_, value);
    // The conversion must end exactly where the scan above did, and a result out of range is
    // refused, not rounded to infinity.
    if (error != std::errc() || ptr != p_ || !std::isfinite(value)) return false;
    out = value;
    return true;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // The four hex digits after "\u", or -1.
  int CodeUnit() {
    if (end_ - p_ < 4) return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      int digit = HexDigit(p_[i]);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    // The cursor moves only once all four digits have proved good.
    p_ += 4;
    return unit;
  }

  // Each range takes the shortest form: U+00E9 becomes C3 A9, from 0xC0 | 3 and 0x80 | 0x29.
  static void AppendUtf8(std::string& out, std::uint32_t cp) {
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

  // The length of the well-formed UTF-8 sequence at p_ (Unicode's table of well-formed byte
  // sequences, as the library checks it), or 0.
  int Utf8Length() const {
    // Checks the bounds before reading, so a sequence cut off by the end of the text gives 0.
    auto byte = [&](int i, unsigned lo, unsigned hi) {
      if (end_ - p_ <= i) return false;
      unsigned b = static_cast<unsigned char>(p_[i]);
      return b >= lo && b <= hi;
    };
    // The second byte's range is narrower after some leads: E0 and F0 would otherwise allow
    // overlong forms, ED surrogates, and F4 values above U+10FFFF.
    unsigned lead = static_cast<unsigned char>(*p_);
    if (lead >= 0xC2 && lead <= 0xDF) return byte(1, 0x80, 0xBF) ? 2 : 0;
    if (lead == 0xE0) return byte(1, 0xA0, 0xBF) && byte(2, 0x80, 0xBF) ? 3 : 0;
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
      return byte(1, 0x80, 0xBF) && byte(2, 0x80, 0xBF) ? 3 : 0;
    if (lead == 0xED) return byte(1, 0x80, 0x9F) && byte(2, 0x80, 0xBF) ? 3 : 0;
    if (lead == 0xF0) return byte(1, 0x90, 0xBF) && byte(2, 0x80, 0xBF) && byte(3, 0x80, 0xBF) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3) return byte(1, 0x80, 0xBF) && byte(2, 0x80, 0xBF) && byte(3, 0x80, 0xBF) ? 4 : 0;
    if (lead == 0xF4) return byte(1, 0x80, 0x8F) && byte(2, 0x80, 0xBF) && byte(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
  }

  bool Escape(std::string& out) {
    if (p_ == end_) return false;
    char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    int unit = CodeUnit();
    // A low surrogate can't come first; it is valid only as the second half of a pair.
    if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
    std::uint32_t cp = static_cast<std::uint32_t>(unit);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      int low = CodeUnit();
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Joins the ten low bits of each half: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600. The range check above also catches the -1 of a failed CodeUnit.
      cp = 0x10000 + ((cp - 0xD800) << 10) + static_cast<std::uint32_t>(low - 0xDC00);
    }
    AppendUtf8(out, cp);
    return true;
  }

  bool String(std::string& out) {
    ++p_;
    const char* run = p_;
    // Most strings are plain ASCII without escapes: taken whole.
    while (p_ != end_) {
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.assign(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\' || c < 0x20 || c >= 0x80) break;
      ++p_;
    }
    // Keeps the plain part read so far; p_ still stands on the byte that stopped the first loop,
    // and the slower loop goes on from there. If the text ended instead, that loop is skipped and
    // the string is refused as unclosed.
    out.assign(run, p_);
    while (p_ != end_) {
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++p_;
        if (!Escape(out)) return false;
      } else if (c < 0x80) {
        out += static_cast<char>(c);
        ++p_;
      } else {
        int length = Utf8Length();
        if (length == 0) return false;
        out.append(p_, static_cast<std::size_t>(length));
        p_ += length;
      }
    }
    return false;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

std::optional<reflect::Json> QuickParseJson(std::string_view text) {
  Json value;
  if (!QuickReader(text).Read(value)) return std::nullopt;
  return value;
}

// The bytes that can end an element or hide one of its ends: everything else is skipped whole.
constexpr auto kListMark = [] {
  std::array<bool, 256> marks{};
  // The index goes through unsigned char because plain char may be signed, and a byte from 0x80 up
  // would then index below the array.
  for (char c : std::string_view("\"{}[],/")) marks[static_cast<unsigned char>(c)] = true;
  return marks;
}();

// The views point into text, which must outlive them. An empty list gives an empty vector, unlike
// the nullopt of a refused text.
std::optional<std::vector<std::string_view>> ListElements(std::string_view text, std::string_view key) {
  const char* p = text.data();
  const char* end = p + text.size();
  auto expect = [&](char c) {
    if (!SkipBlanks(p, end) || p == end || *p != c) return false;
    ++p;
    return true;
  };
  if (p != end && static_cast<unsigned char>(*p) == 0xEF) return std::nullopt;
  if (!expect('{') || !SkipBlanks(p, end)) return std::nullopt;
  // The size test covers the key and both quotes, so the reads after it stay in bounds. The key is
  // compared byte for byte, so one spelled with escapes doesn't match.
  if (static_cast<std::size_t>(end - p) < key.size() + 2 || *p != '"' || std::string_view(p + 1, key.size()) != key ||
      p[key.size() + 1] != '"')
    return std::nullopt;
  p += key.size() + 2;
  if (!expect(':') || !expect('[') || !SkipBlanks(p, end) || p == end) return std::nullopt;
  std::vector<std::string_view> elements;
  if (*p == ']') {
    ++p;
  } else {
    // Each element runs to the ',' or ']' outside any string, comment or bracket.
    while (true) {
      const char* start = p;
      // One count serves both bracket kinds, so a mismatch such as {] passes here and is left to
      // whoever reads the element.
      int depth = 0;
      while (true) {
        while (p != end && !kListMark[static_cast<unsigned char>(*p)]) p += EightBlanks(p, end) ? 8 : 1;
        if (p == end) return std::nullopt;
        char c = *p;
        if (c == '"') {
          // A backslash takes the next byte with it, so an escaped quote doesn't end the string.
          for (++p; p != end && *p != '"'; ++p)
            if (*p == '\\' && ++p == end) return std::nullopt;
          if (p == end) return std::nullopt;
          ++p;
        } else if (c == '/') {
          if (!SkipBlanks(p, end)) return std::nullopt;
        } else if (c == '{' || c == '[') {
          ++depth;
          ++p;
        } else if (c == '}' || c == ']') {
          if (depth == 0) {
            if (c == '}') return std::nullopt;
            break;
          }
          --depth;
          ++p;
        } else if (c == ',' && depth == 0) {
          break;
        } else {
          ++p;
        }
      }
      // For {"objects": [{"a": 1}, 2]} the elements are {"a": 1} and then 2 with its leading
      // blank; the comma inside a nested container would not cut, as depth is above 0 there.
      elements.emplace_back(start, static_cast<std::size_t>(p - start));
      // Steps over the separator in either case: after a comma the next element starts, after ']'
      // only the closing brace may follow.
      if (*p++ == ']') break;
    }
  }
  if (!expect('}') || !SkipBlanks(p, end) || p != end) return std::nullopt;
  return elements;
}

}  // namespace engine::scene
