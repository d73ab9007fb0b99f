// Registers the ad client, the facade and the ad panels with the reflection registry.
#pragma once

#include "platform/engine/reflect.h"

namespace game {

void RegisterAds(engine::reflect::Registry& registry);

}  // namespace game
