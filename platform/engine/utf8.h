// Walks the characters of a UTF-8 text. The text measure and the text drawing both walk labels
// this way, so a drawn line is exactly as wide as the layout measured it.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Calls f(char32_t) for each character; a stray or cut-off byte is the replacement character.
template <class F>
void ForEachCharacter(std::string_view text, F&& f) {
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    char32_t c = 0xFFFD;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      length = 1;
    } else {
      c = length == 1 ? byte : byte & (0xFF >> (length + 1));
      for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    f(c);
  }
}

}  // namespace engine
