// Line numbers for error messages about JSON text (comments allowed): scene files, the ads
// network's file, anything read as JSON. They are looked up only when something is wrong, so a
// good file costs nothing extra.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The line (from 1) of the character at a byte offset.
int LineAtOffset(std::string_view text, std::size_t offset);
// The line of a parse error the JSON reader reports after reading `bytesRead` bytes (its
// parse_error::byte): the line of the last byte it read.
int LineOfParseError(std::string_view text, std::size_t bytesRead);
// The line of the value a JSON pointer names ("/objects/3/name": the line of that key); for a
// pointer that leads nowhere, the line of the deepest value on its way that exists. The text must
// be JSON that parsed.
int LineOfPointer(std::string_view text, std::string_view pointer);
// A key as one step of a JSON pointer: "~" as "~0", "/" as "~1" (without the leading "/").
std::string PointerSegment(std::string_view key);

}  // namespace engine
