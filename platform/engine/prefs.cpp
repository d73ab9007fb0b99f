/*
 * Gives the game typed preferences on top of the current world's store. Reads share one template
 * that falls back to the caller's default, while writes go straight to the store.
 */
#include <string>

#include "store.h"
#include "world.h"

namespace engine {
namespace {

// Looked up on each call rather than kept, so a change of current world takes effect at once.
Store& CurrentStore() { return World::Current().store(); }

// The stored value of type T under key; the default when absent or stored with another type.
template <typename T, typename D>
T Read(std::string_view key, D defaultValue) {
  std::optional<StoredValue> value = CurrentStore().Get(key);
  if (value) {
    // The type must match exactly and nothing is converted: 3 saved with SetInt and read with
    // GetFloat gives the default.
    if (const T* typed = std::get_if<T>(&*value)) return *typed;
  }
  return T(defaultValue);
}

}  // namespace

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Read<std::int32_t>(key, defaultValue);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) { return Read<float>(key, defaultValue); }

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Read<std::string>(key, defaultValue);
}

void Prefs::SetInt(std::string_view key, std::int32_t value) { CurrentStore().Set(key, value); }

void Prefs::SetFloat(std::string_view key, float value) { CurrentStore().Set(key, value); }

void Prefs::SetString(std::string_view key, std::string_view value) { CurrentStore().Set(key, std::string(value)); }

// True for a value of whatever type, so GetInt may still return its default for a key that exists.
bool Prefs::HasKey(std::string_view key) { return CurrentStore().Get(key).has_value(); }

}  // namespace engine
