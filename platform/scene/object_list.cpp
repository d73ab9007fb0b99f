#include "platform/scene/object_list.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::scene {

namespace {

// Blanks and comments; false at a stray '/' or an unclosed comment (and at a NUL byte, which
// the library takes for the end of the text).
// Eight blanks, as a word: indentation is most of a scene file's bytes.
bool EightBlanks(const char* p, const char* end) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  std::uint64_t word;
  if (end - p < 8) return false;
  std::memcpy(&word, p, 8);
  return word == kBlanks;
}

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

}  // namespace

// The bytes that can end an element or hide one of its ends: everything else is skipped whole.
constexpr auto kListMark = [] {
  std::array<bool, 256> marks{};
  for (char c : std::string_view("\"{}[],/")) marks[static_cast<unsigned char>(c)] = true;
  return marks;
}();

std::optional<std::vector<std::string_view>> ListElements(std::string_view text, std::string_view key) {
  const char* p = text.data();
  const char* end = p + text.size();
  auto expect = [&](char c) {
    if (!SkipBlanks(p, end) || p == end || *p != c) return false;
    ++p;
    return true;
  };
  if (p != end && static_cast<unsigned char>(*p) == 0xEF) return std::nullopt;
  // The library takes a NUL for the end of its text: an element ending in one would read where
  // the whole text does not.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (!expect('{') || !SkipBlanks(p, end)) return std::nullopt;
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
      int depth = 0;
      while (true) {
        while (p != end && !kListMark[static_cast<unsigned char>(*p)]) p += EightBlanks(p, end) ? 8 : 1;
        if (p == end) return std::nullopt;
        char c = *p;
        if (c == '"') {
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
      elements.emplace_back(start, static_cast<std::size_t>(p - start));
      if (*p++ == ']') break;
    }
  }
  if (!expect('}') || !SkipBlanks(p, end) || p != end) return std::nullopt;
  return elements;
}

}  // namespace engine::scene
