// Registers this folder's component types; one Register function per component, beside it.
#include "game/register.h"

namespace game {

void RegisterLevels(engine::reflect::Registry& /*registry*/) {}

}  // namespace game
