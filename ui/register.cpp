// Registers this folder's component types; one Register function per component, beside it.
#include "ui/register.h"
#include "ui/AlertMessage.h"

namespace game {

void RegisterDialogs(engine::reflect::Registry& registry) { RegisterAlertMessage(registry); }

}  // namespace game
