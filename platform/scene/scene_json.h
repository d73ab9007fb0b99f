// A quick reader for the scene files' JSON: well-formed text (comments allowed) read in one
// pass into the same value the general JSON library gives. It gives up at the first byte it is
// not sure of, and the caller then reads the text with the library, whose message names the
// fault; so a bad file is reported exactly as before, and only a good one is read faster.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/reflect.h"

namespace engine::scene {

// The value of `text`, equal to the library's (the same types, integers as signed or unsigned
// as it reads them, the last of repeated keys); nothing when the text is not plainly valid.
std::optional<reflect::Json> QuickParseJson(std::string_view text);

// The texts of the elements of the list that is the document's only member, as in
// {"objects": [...]}, each with the blanks and comments around it, for reading them apart;
// nothing when the text is not plainly of that shape. An element is known to be good JSON only
// once it is read.
std::optional<std::vector<std::string_view>> ListElements(std::string_view text, std::string_view key);

}  // namespace engine::scene
