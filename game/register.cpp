/*
 * Fills one registry by running each subsystem's register function in turn: engine components
 * first, then the vehicle package, then the game's own folders. A new subsystem joins by adding
 * its call here.
 */
#include "game/register.h"

#include "ads/register.h"
#include "platform/vehicle/register_vehicle.h"
#include "services/register.h"
#include "ui/register.h"

namespace game {

void RegisterAll(engine::reflect::Registry& registry) {
  engine::reflect::RegisterEngineComponents(registry);
  engine::vehicle::RegisterVehiclePackage(registry);
  RegisterShell(registry);
  RegisterLevels(registry);
  RegisterVehicles(registry);
  RegisterDialogs(registry);
  RegisterAds(registry);
  RegisterServices(registry);
}

}  // namespace game
