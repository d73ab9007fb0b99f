#include "game/shell/SceneLoad.h"

#include "platform/engine/scene_manager.h"

namespace game {

// The splash scene is reached by build index only, so the first scene never names it.
void SceneLoad::Start() { engine::SceneManager::LoadScene(1); }

void RegisterSceneLoad(engine::reflect::Registry& r) { r.Component<SceneLoad>("SceneLoad"); }

}  // namespace game
