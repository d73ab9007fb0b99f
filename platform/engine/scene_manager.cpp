/*
 * Forwards each call to whichever world World::Current() returns at that moment, keeping no state
 * of its own.
 */
#include "scene_manager.h"

#include "world.h"

namespace engine {

void SceneManager::LoadScene(std::string_view name) { World::Current().LoadScene(name); }
void SceneManager::LoadScene(int buildIndex) { World::Current().LoadScene(buildIndex); }
int SceneManager::activeSceneIndex() { return World::Current().activeSceneIndex(); }
std::string SceneManager::activeSceneName() { return World::Current().activeSceneName(); }

}  // namespace engine
