// The remote configuration record and its registration.
#include "services/FirebaseRemoteConfigHandler.h"

#include "ads/AdsController.h"
#include "platform/engine/log.h"

namespace game {

engine::Ref<FirebaseRemoteConfigHandler> FirebaseRemoteConfigHandler::instance_;
// Both events are static: subscribers are shared by all handlers, and a subscription is not tied
// to one component's lifetime.
engine::Event FirebaseRemoteConfigHandler::RemoteConfigUpdated;
engine::Event FirebaseRemoteConfigHandler::RemoteConfigureFailed;

void FirebaseRemoteConfigHandler::PrintStatus(const std::string& _string, bool /*errorLog*/) {
  if (AdsController::Instance && AdsController::Instance->DebugMode) engine::Log::Info(_string);
}

void RegisterFirebaseRemoteConfigHandler(engine::reflect::Registry& r) {
  // The numbers repeat the enumerators' values in Type; a change to one side must be made on the
  // other, or a name would stand for a different kind.
  r.Enum<Type>("Type", {{"String", 0}, {"Number", 1}, {"Bool", 2}});
  r.Record<remoteData>("remoteData")
      .Field("key", &remoteData::key)
      .Field("value", &remoteData::value)
      .Field("defaultvalue", &remoteData::defaultvalue)
      .Field("valueType", &remoteData::valueType);

  using Self = FirebaseRemoteConfigHandler;
  // RemoteData and instance_ are private, and the friend declaration in the class lets this
  // function take their addresses. The dict map is not registered.
  r.Component<Self>("FirebaseRemoteConfigHandler")
      .StaticField("Instance", &Self::instance_)
      .Field("RemoteData", &Self::RemoteData)
      .StaticField("RemoteConfigUpdated", &Self::RemoteConfigUpdated)
      .StaticField("RemoteConfigureFailed", &Self::RemoteConfigureFailed)
      .Field("initialized", &Self::initialized);
}

}  // namespace game
