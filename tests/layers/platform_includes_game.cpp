// A platform file reaching into game code, compiled with the vehicle package's include paths:
// the platform's own headers are found, the game header is not there to be found.
#include "platform/engine/world.h"
#include "platform/vehicle/vehicle_controller.h"

// Game code, out of the platform's reach.
#include "game/levels/Gamemanager.h"

engine::vehicle::VehicleController* Probe(engine::World& world);
