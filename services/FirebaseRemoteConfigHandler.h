// The store for remote configuration values: declared entries, a value map and two hooks. No
// source fills it yet; nothing in the game reads it.
#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/reflect.h"

namespace game {

enum class Type { String = 0, Number = 1, Bool = 2 };

// One declared remote value.
struct remoteData {
  std::string key;
  std::string value;
  std::string defaultvalue;
  Type valueType = Type::String;
};

class FirebaseRemoteConfigHandler : public engine::Component {
 public:
  static engine::Ref<FirebaseRemoteConfigHandler> Instance() { return instance_; }

  std::map<std::string, std::any> dict;
  // Raised when remote values were updated, or when an update failed.
  static engine::Event RemoteConfigUpdated;
  static engine::Event RemoteConfigureFailed;
  bool initialized = false;

 private:
  friend void RegisterFirebaseRemoteConfigHandler(engine::reflect::Registry& r);
  void PrintStatus(const std::string& _string, bool errorLog);

  static engine::Ref<FirebaseRemoteConfigHandler> instance_;
  std::vector<remoteData> RemoteData;
};

void RegisterFirebaseRemoteConfigHandler(engine::reflect::Registry& r);

}  // namespace game
