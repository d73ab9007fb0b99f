// Checks the analytics SDK's dependencies once per run and, when they are available, has the
// analytics handler start collection.
#pragma once

#include "platform/analytics_sdk/analytics.h"
#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class FireBaseInitializer : public engine::Component {
 public:
  // The first initializer; a later one stays inert.
  static engine::Ref<FireBaseInitializer> Instance;

  bool _firebaseInitialized = false;  // true once analytics has been started

  void Awake() override;

 private:
  friend void RegisterFireBaseInitializer(engine::reflect::Registry& r);
  static void OnDependencyResult(const engine::Ref<FireBaseInitializer>& self, analytics::DependencyStatus status);

  analytics::DependencyStatus _dependencyStatus = analytics::DependencyStatus::UnavailableOther;
};

void RegisterFireBaseInitializer(engine::reflect::Registry& r);

}  // namespace game
