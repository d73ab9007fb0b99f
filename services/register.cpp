// Registers this folder's component types; one Register function per component, beside it.
#include "services/register.h"
#include "services/FireBaseInitializer.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseRemoteConfigHandler.h"
#include "services/InAppReview.h"
#include "services/ServiceComponents.h"

namespace game {

void RegisterServices(engine::reflect::Registry& registry) {
  RegisterFireBaseInitializer(registry);
  RegisterFirebaseAnalyticsHandler(registry);
  RegisterFirebaseRemoteConfigHandler(registry);
  RegisterInAppReview(registry);
  RegisterServiceComponents(registry);
}

}  // namespace game
