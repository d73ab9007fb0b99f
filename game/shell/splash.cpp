#include "game/shell/splash.h"

#include "game/shell/StoredKeys.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/store.h"
#include "platform/engine/time.h"

namespace game {

void splash::Start() {
  // Every launch asks for the profile again in its first main menu.
  engine::Prefs::SetInt(keys::Profile, 0);
  // An ad countdown of an earlier scene may have left game time stopped.
  engine::Time::SetTimeScale(1);
  Startloading();
}

engine::Routine splash::loading() {
  co_await engine::WaitForSeconds(2);
  engine::SceneManager::LoadScene("Loading");
}

void RegisterSplash(engine::reflect::Registry& r) {
  r.Component<splash>("splash").Method("loading", &splash::Startloading);
}

}  // namespace game
