// Registers every game component type with the reflection registry, subsystem by subsystem.
#pragma once

#include "platform/engine/reflect.h"

namespace game {

void RegisterAll(engine::reflect::Registry& registry);

// One per subsystem, each in its folder's register.cpp.
void RegisterShell(engine::reflect::Registry& registry);
void RegisterLevels(engine::reflect::Registry& registry);
void RegisterVehicles(engine::reflect::Registry& registry);
void RegisterDialogs(engine::reflect::Registry& registry);
void RegisterAds(engine::reflect::Registry& registry);
void RegisterServices(engine::reflect::Registry& registry);

}  // namespace game
