// Registration of the placeholder service components.
#include "services/ServiceComponents.h"

namespace game {

engine::Ref<IAP_Controller> IAP_Controller::instance_;

void RegisterServiceComponents(engine::reflect::Registry& r) {
  r.Component<GameAnalyticsInitializer>("GameAnalyticsInitializer");
  // The address of the private instance_ can be taken here only because the class names this
  // function as a friend.
  r.Component<IAP_Controller>("IAP_Controller").StaticField("Instance", &IAP_Controller::instance_);
  r.Component<InAppUpdate>("InAppUpdate");
  r.Component<AttPermissionRequest>("AttPermissionRequest");
}

}  // namespace game
