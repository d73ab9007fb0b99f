// Holds the cutting of a scene file's top-level list against the JSON library: whenever the
// list is cut and every element reads, the whole text reads too, to the same elements; so a
// file read in parts is never taken where the whole would be refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/object_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using nlohmann::json;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto elements = engine::scene::ListElements(text, "objects");
  if (!elements) return 0;
  json parts = json::array();
  for (std::string_view element : *elements) {
    json value = json::parse(element.begin(), element.end(), nullptr, false, true);
    if (value.is_discarded()) return 0;  // the whole text is then read as one, and fails as it does
    parts.push_back(std::move(value));
  }
  json whole = json::parse(text.begin(), text.end(), nullptr, false, true);
  if (whole.is_discarded() || !whole.is_object() || whole.size() != 1 || !whole.contains("objects")) std::abort();
  if (whole["objects"] != parts) std::abort();
  return 0;
}
