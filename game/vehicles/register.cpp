// Registers this folder's component types; one Register function per component, beside it.
#include "game/register.h"

#include "game/vehicles/CraneMoveControl.h"
#include "game/vehicles/ExcivtorControllar.h"
#include "game/vehicles/ObjectRotation.h"
#include "game/vehicles/wheelLoader.h"

namespace game {

void RegisterVehicles(engine::reflect::Registry& registry) {
  RegisterExcivtorControllar(registry);
  RegisterCraneMoveControl(registry);
  RegisterwheelLoader(registry);
  RegisterObjectRotation(registry);
}

}  // namespace game
