// Analytics collection and event logging through the analytics SDK.
#include "services/FirebaseAnalyticsHandler.h"

#include <chrono>

#include "ads/AdsController.h"
#include "platform/analytics_sdk/analytics.h"
#include "platform/engine/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {

engine::Ref<FirebaseAnalyticsHandler> FirebaseAnalyticsHandler::Instance;

void FirebaseAnalyticsHandler::Awake() {
  if (!Instance) {
    Instance = engine::Ref<FirebaseAnalyticsHandler>(this);
    return;
  }
  // Only this component goes, so its game object and the other components on it stay. InAppReview
  // passes the game object instead and removes all of it.
  engine::GameObject::Destroy(engine::Ref<engine::Component>(this));
}

void FirebaseAnalyticsHandler::InitializeFirebase_Analytics() {
  PrintStatus("Enabling data collection.", false);
  analytics::SetCollectionEnabled(true);
  PrintStatus("Set user properties.", false);
  analytics::SetUserProperty(analytics::kUserPropertySignUpMethod, "Google");
  analytics::SetSessionTimeout(std::chrono::minutes(30));
  // Set last, because the logging methods test this flag: no event goes out before collection is
  // on and the session timeout is set.
  isInitialized = true;
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(std::string eventName) {
  if (!isInitialized) return;
  analytics::LogEvent(eventName);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(std::string eventName, std::string parameterName,
                                                std::string parameterValue) {
  if (!isInitialized) return;
  analytics::LogEvent(eventName, parameterName, parameterValue);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent_Group(std::string eventName, int totalParameters,
                                                      const std::vector<std::string>& parameterName,
                                                      const std::vector<std::string>& parameterValue) {
  if (!isInitialized) return;
  // Refused before the cast below: -1 as std::size_t is the largest value, and reserve would throw
  // its own length error instead of the index error.
  if (totalParameters < 0) throw engine::IndexError();
  // The whole list is built first, so a short array fails before the event reaches the SDK.
  std::vector<analytics::Parameter> parameters;
  parameters.reserve(static_cast<std::size_t>(totalParameters));
  // The count decides how many pairs are sent: with 2 and three names, names 0 and 1 go out and
  // the third is ignored. With 0 the event is logged with an empty list.
  for (int k = 0; k < totalParameters; ++k)
    parameters.push_back({engine::At(parameterName, k), engine::At(parameterValue, k)});
  analytics::LogEvent(eventName, std::move(parameters));
}

// Writes only while an AdsController exists with DebugMode on; its existence is tested first, so
// the flag is not read through an empty reference.
void FirebaseAnalyticsHandler::PrintStatus(const std::string& _string, bool /*errorLog*/) {
  if (AdsController::Instance && AdsController::Instance->DebugMode) engine::Log::Info(_string);
}

void RegisterFirebaseAnalyticsHandler(engine::reflect::Registry& r) {
  using Self = FirebaseAnalyticsHandler;
  // The two overloads share one registered name, so the casts are needed to pick which one each
  // address means. LogFirebaseEvent_Group is not registered.
  r.Component<Self>("FirebaseAnalyticsHandler")
      .StaticField("Instance", &Self::Instance)
      .Field("isInitialized", &Self::isInitialized)
      .Method("InitializeFirebase_Analytics", &Self::InitializeFirebase_Analytics)
      .Method("LogFirebaseEvent", static_cast<void (Self::*)(std::string)>(&Self::LogFirebaseEvent))
      .Method("LogFirebaseEvent",
              static_cast<void (Self::*)(std::string, std::string, std::string)>(&Self::LogFirebaseEvent));
}

}  // namespace game
