// Service components that hold a place in the first scene and do nothing yet: game analytics,
// purchases, in-app updates and the tracking-permission request.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class GameAnalyticsInitializer : public engine::Component {};

class IAP_Controller : public engine::Component {
 public:
  // Nothing sets it yet.
  static engine::Ref<IAP_Controller> Instance() { return instance_; }

 private:
  friend void RegisterServiceComponents(engine::reflect::Registry& r);
  static engine::Ref<IAP_Controller> instance_;
};

class InAppUpdate : public engine::Component {};

class AttPermissionRequest : public engine::Component {};

void RegisterServiceComponents(engine::reflect::Registry& r);

}  // namespace game
