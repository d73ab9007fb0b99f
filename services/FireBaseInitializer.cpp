// The analytics start-up: one dependency check, continued on the main thread.
#include "services/FireBaseInitializer.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "services/FirebaseAnalyticsHandler.h"

namespace game {

engine::Ref<FireBaseInitializer> FireBaseInitializer::Instance;

// The first initializer to wake takes Instance and starts the check; while it exists, a later one
// returns before doing either. Only a root object is marked here to survive scene loads, so a
// child's lifetime follows its parent's.
void FireBaseInitializer::Awake() {
  if (Instance) return;
  Instance = engine::Ref<FireBaseInitializer>(this);
  if (!transform().parent()) engine::GameObject::DontDestroyOnLoad(engine::Ref<engine::GameObject>(&gameObject()));

  // The callback holds a Ref instead of `this`, since the answer may come after this object is
  // destroyed; the Ref then tests false.
  engine::Ref<FireBaseInitializer> self(this);
  analytics::CheckAndFixDependencies([self](analytics::DependencyStatus status) { OnDependencyResult(self, status); });
}

void FireBaseInitializer::OnDependencyResult(const engine::Ref<FireBaseInitializer>& self,
                                             analytics::DependencyStatus status) {
  // The initializer's scene may have gone meanwhile; the SDK's answer still holds for the run.
  if (self) self->_dependencyStatus = status;
  if (status != analytics::DependencyStatus::Available) {
    engine::Log::Error("Could not resolve all Firebase dependencies: " + std::string(analytics::StatusName(status)));
    return;
  }
  // The handler must have set its Instance by the time the answer comes; otherwise this returns
  // with _firebaseInitialized still unset.
  if (!FirebaseAnalyticsHandler::Instance) {
    engine::Log::Error("No FirebaseAnalyticsHandler to start analytics");
    return;
  }
  if (self) self->_firebaseInitialized = true;
  FirebaseAnalyticsHandler::Instance->InitializeFirebase_Analytics();
}

void RegisterFireBaseInitializer(engine::reflect::Registry& r) {
  // Counts from Available to UnavailableOther, both included, and takes each name from StatusName;
  // this relies on the values between them being consecutive.
  std::vector<std::pair<std::string, long long>> statuses;
  for (auto s = static_cast<int>(analytics::DependencyStatus::Available);
       s <= static_cast<int>(analytics::DependencyStatus::UnavailableOther); ++s)
    statuses.emplace_back(std::string(analytics::StatusName(static_cast<analytics::DependencyStatus>(s))), s);
  r.Enum<analytics::DependencyStatus>("DependencyStatus", std::move(statuses));

  r.Component<FireBaseInitializer>("FireBaseInitializer")
      .StaticField("Instance", &FireBaseInitializer::Instance)
      .Field("_dependencyStatus", &FireBaseInitializer::_dependencyStatus)
      .Field("_firebaseInitialized", &FireBaseInitializer::_firebaseInitialized);
}

}  // namespace game
