// Registers this folder's component types; one Register function per component, beside it.
#include "game/register.h"
#include "game/levels/CheckPoints.h"
#include "game/levels/DropZone.h"
#include "game/levels/Gamemanager.h"
#include "game/levels/Gameplay.h"
#include "game/levels/KeyHints.h"
#include "game/levels/PauseKey.h"
#include "game/levels/StageObjective.h"
#include "game/levels/coins.h"
#include "game/levels/csDestroyEffect.h"

namespace game {

// RegisterAll calls this after the engine's and the vehicle package's types are in. A new
// component in this folder needs its own call here, or the registry never learns the name by which
// scene files refer to it.
void RegisterLevels(engine::reflect::Registry& registry) {
  RegisterGamemanager(registry);
  RegisterGameplay(registry);
  RegisterCheckPoints(registry);
  RegisterCsDestroyEffect(registry);
  RegisterCoins(registry);
  RegisterPauseKey(registry);
  RegisterKeyHints(registry);
  RegisterStageObjective(registry);
  RegisterDropZone(registry);
}

}  // namespace game
