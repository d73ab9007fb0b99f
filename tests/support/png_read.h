// Reading PNG files in tests, with libpng: screenshots and encoder output are checked by a
// decoder that is not the one we wrote.
#pragma once

#include <string>

#include "app/desktop/png.h"

namespace testing_png {

// Reads an 8-bit RGB or RGBA picture (an RGBA file stays RGBA, anything else becomes RGB);
// false with *error set ("not a PNG file", "damaged PNG file: ...") when it cannot.
bool ReadPng(const std::string& path, desktop::Picture* picture, std::string* error);

}  // namespace testing_png
