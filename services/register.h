// Registers the analytics, remote config, review and store services with the reflection registry.
#pragma once

#include "platform/engine/reflect.h"

namespace game {

void RegisterServices(engine::reflect::Registry& registry);

}  // namespace game
