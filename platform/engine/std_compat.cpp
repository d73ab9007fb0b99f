// from_chars for floating-point numbers where the standard library has none: the extent of the
// number is found here, by the standard's grammar, and the C library's correctly rounded
// conversion reads exactly that much (it alone would also take blanks, '+' and hex).

#include "std_compat.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace compat {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether [p, last) starts with word, ignoring case.
bool StartsWithWord(const char* p, const char* last, const char* word) {
  std::size_t n = std::strlen(word);
  if (static_cast<std::size_t>(last - p) < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (Lower(p[i]) != word[i]) return false;
  return true;
}

// The end of the longest number at first, or nullptr when none starts there. *special is set
// for inf and nan, *nonzero when a digit other than 0 appears before the exponent.
const char* NumberEnd(const char* first, const char* last, bool* special, bool* nonzero) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  *special = false;
  *nonzero = false;
  if (StartsWithWord(p, last, "inf")) {
    *special = true;
    return p + (StartsWithWord(p, last, "infinity") ? 8 : 3);
  }
  if (StartsWithWord(p, last, "nan")) {
    *special = true;
    p += 3;
    const char* q = p;
    if (q != last && *q == '(') {
      ++q;
      while (q != last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
      if (q != last && *q == ')') return q + 1;
    }
    return p;
  }
  std::size_t digits = 0;
  for (; p != last && IsDigit(*p); ++p, ++digits) *nonzero |= *p != '0';
  if (p != last && *p == '.') {
    ++p;
    for (; p != last && IsDigit(*p); ++p, ++digits) *nonzero |= *p != '0';
  }
  if (digits == 0) return nullptr;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  return p;
}

template <class T>
std::from_chars_result Convert(const char* first, const char* last, T& value) {
  bool special = false;
  bool nonzero = false;
  const char* end = NumberEnd(first, last, &special, &nonzero);
  if (!end) return {first, std::errc::invalid_argument};
  std::string text(first, end);
  T result;
  if constexpr (std::is_same_v<T, float>) {
    result = std::strtof(text.c_str(), nullptr);
  } else {
    result = std::strtod(text.c_str(), nullptr);
  }
  // Out of range is a finite number read as infinite, or a nonzero one read as zero; a result
  // below the normal range but above zero is a value like any other.
  bool outOfRange = !special && (std::isinf(result) || (result == 0 && nonzero));
  if (outOfRange) return {end, std::errc::result_out_of_range};
  value = result;
  return {end, std::errc()};
}

}  // namespace

std::from_chars_result FromCharsFallback(const char* first, const char* last, double& value) {
  return Convert(first, last, value);
}

std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value) {
  return Convert(first, last, value);
}

}  // namespace compat
