/*
 * Looks values up by key: Get returns a copy, or nullopt for a missing key, and Set adds or
 * overwrites the entry.
 */
#include "store.h"

namespace engine {

std::optional<StoredValue> MemoryStore::Get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryStore::Set(std::string_view key, const StoredValue& value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
}

}  // namespace engine
