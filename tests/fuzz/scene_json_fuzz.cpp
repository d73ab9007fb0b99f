// Holds the scene files' quick JSON reader against the JSON library: whatever the quick reader
// reads, the library reads to the same value; whatever the library refuses, the quick reader
// refuses too (and leaves to the library, which names the fault).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/scene_json.h"

namespace {

using nlohmann::json;

bool Same(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !Same(*i, *j)) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!Same(a[i], b[i])) return false;
    return true;
  }
  if (a.is_number_float())
    return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto quick = engine::scene::QuickParseJson(text);
  if (!quick) return 0;
  json library;
  try {
    library = json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const json::exception&) {
    std::abort();  // the quick reader took text the library refuses
  }
  if (!Same(*quick, library)) std::abort();
  return 0;
}
