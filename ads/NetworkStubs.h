// Components the scenes may carry for ad networks that are not part of this build: no fields,
// no behaviour.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class MaxMediation : public engine::Component {};
class MintegralRoas : public engine::Component {};
class UnityAdsManager : public engine::Component {};

void RegisterNetworkStubs(engine::reflect::Registry& registry);

}  // namespace game
