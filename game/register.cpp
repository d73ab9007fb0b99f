#include "game/register.h"

namespace game {

void RegisterAll(engine::reflect::Registry& registry) {
  engine::reflect::RegisterEngineComponents();
  RegisterShell(registry);
  RegisterLevels(registry);
  RegisterVehicles(registry);
  RegisterDialogs(registry);
  RegisterAds(registry);
  RegisterServices(registry);
}

}  // namespace game
