// The top-level list of a scene file cut into its elements, so that large files can be read by
// the JSON library a few elements per thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace engine::scene {

// The texts of the elements of the list that is the document's only member, as in
// {"objects": [...]}, each with the blanks and comments around it, for reading them apart;
// nothing when the text is not plainly of that shape. An element is known to be good JSON only
// once it is read.
std::optional<std::vector<std::string_view>> ListElements(std::string_view text, std::string_view key);

}  // namespace engine::scene
