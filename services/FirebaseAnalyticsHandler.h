// Sets up analytics collection once the SDK is ready and logs the game's events. Events logged
// before then are dropped, not queued.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class FirebaseAnalyticsHandler : public engine::Component {
 public:
  // The first handler; a later one removes itself.
  static engine::Ref<FirebaseAnalyticsHandler> Instance;

  bool isInitialized = false;  // true once InitializeFirebase_Analytics has run

  void Awake() override;

  void InitializeFirebase_Analytics();
  void LogFirebaseEvent(std::string eventName);
  void LogFirebaseEvent(std::string eventName, std::string parameterName, std::string parameterValue);
  // Parameter k is (parameterName[k], parameterValue[k]); arrays shorter than totalParameters
  // are the platform's index error, raised before anything is logged.
  void LogFirebaseEvent_Group(std::string eventName, int totalParameters, const std::vector<std::string>& parameterName,
                              const std::vector<std::string>& parameterValue);

 private:
  void PrintStatus(const std::string& _string, bool errorLog);
};

void RegisterFirebaseAnalyticsHandler(engine::reflect::Registry& r);

}  // namespace game
