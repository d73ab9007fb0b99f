// Registers this folder's component types; one Register function per component, beside it.
#include "game/register.h"

#include "game/vehicles/crane_move_control.h"
#include "game/vehicles/excivtor_controllar.h"
#include "game/vehicles/object_rotation.h"
#include "game/vehicles/wheel_loader.h"

namespace game {

void RegisterVehicles(engine::reflect::Registry& registry) {
  RegisterExcivtorControllar(registry);
  RegisterCraneMoveControl(registry);
  RegisterwheelLoader(registry);
  RegisterObjectRotation(registry);
}

}  // namespace game
