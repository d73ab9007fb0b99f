/*
 * Awake hands over the whole game object, so the components beside this one survive scene loads
 * too.
 */
#include "game/shell/PluginManager.h"

#include "platform/engine/game_object.h"

namespace game {

void PluginManager::Awake() { engine::GameObject::DontDestroyOnLoad(engine::Ref<engine::GameObject>(&gameObject())); }

void RegisterPluginManager(engine::reflect::Registry& r) { r.Component<PluginManager>("PluginManager"); }

}  // namespace game
