// Registers this folder's component types; one Register function per component, beside it.
#include "game/register.h"
#include "game/shell/AudioSystem1.h"
#include "game/shell/AudioSystemSet.h"
#include "game/shell/Loading.h"
#include "game/shell/Mainmanu.h"
#include "game/shell/PluginManager.h"
#include "game/shell/Profile.h"
#include "game/shell/SceneLoad.h"
#include "game/shell/levellocks.h"
#include "game/shell/splash.h"

namespace game {

// Each call passes the registry to a component's own function, as RegisterSplash adds "splash"
// with its "loading" method. A component added to this folder needs both its header above and a
// call here, or this function leaves it unregistered.
void RegisterShell(engine::reflect::Registry& registry) {
  RegisterPluginManager(registry);
  RegisterSceneLoad(registry);
  RegisterSplash(registry);
  RegisterLoading(registry);
  RegisterMainmanu(registry);
  RegisterLevellocks(registry);
  RegisterProfile(registry);
  RegisterAudioSystem1(registry);
  RegisterAudioSystemSet(registry);
}

}  // namespace game
