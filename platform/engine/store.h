// Stored settings: named integers, floats and strings that outlive the application. Every
// write goes to the store at once; there is no save call. Game code uses the Prefs facade.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using StoredValue = std::variant<std::int32_t, float, std::string>;

class Store {
 public:
  virtual ~Store() = default;
  // The value under key, if one is stored (of whatever type).
  virtual std::optional<StoredValue> Get(std::string_view key) const = 0;
  // Writes at once; a write of the value already stored does nothing.
  virtual void Set(std::string_view key, const StoredValue& value) = 0;
};

// A store that lives in memory only: for tests and for runs that must leave no file behind.
class MemoryStore final : public Store {
 public:
  std::optional<StoredValue> Get(std::string_view key) const override;
  void Set(std::string_view key, const StoredValue& value) override;

 private:
  std::map<std::string, StoredValue, std::less<>> values_;
};

// Opens (or creates, mode 0600) the store file at path. A file that is not a valid store is
// moved aside with a warning line and a fresh store is started in its place.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);

// The game's view of the store of the running world. Reading a key stored with another type
// gives the default, as reading an absent key does.
class Prefs {
 public:
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, std::int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
};

}  // namespace engine
