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
#include <vector>

#include "log.h"

namespace engine {

using StoredValue = std::variant<std::int32_t, float, std::string>;

// A warning or error the store gave while it was being opened.
struct StoreNotice {
  LogKind kind;
  std::string line;
};

class Store {
 public:
  virtual ~Store() = default;
  // The value under key, if one is stored (of whatever type).
  virtual std::optional<StoredValue> Get(std::string_view key) const = 0;
  // Writes at once; a write of the value already stored does nothing.
  virtual void Set(std::string_view key, const StoredValue& value) = 0;
  // Called between frames, never inside a write. The single-threaded build does its log upkeep
  // here; with a thread for it this does nothing.
  virtual void BetweenFrames() {}

  // What opening the store had to say (moved aside, read only, kept in memory). Each line went to
  // stderr and the log when it happened; a run whose log starts later writes them into it again.
  const std::vector<StoreNotice>& openNotices() const { return openNotices_; }
  void KeepOpenNotices(std::vector<StoreNotice> notices) {
    openNotices_.insert(openNotices_.begin(), notices.begin(), notices.end());
  }

 protected:
  std::vector<StoreNotice> openNotices_;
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
// moved aside with a warning line and a fresh store is started in its place. A file or folder
// that cannot be written is read as it is, and changes are kept for this run only. Every warning
// and error goes to stderr as well as to the log, whenever it happens.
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
