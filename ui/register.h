// Registers the dialogs (the alert message) with the reflection registry.
#pragma once

#include "platform/engine/reflect.h"

namespace game {

void RegisterDialogs(engine::reflect::Registry& registry);

}  // namespace game
