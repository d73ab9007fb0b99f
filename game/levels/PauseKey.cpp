#include "game/levels/PauseKey.h"

#include "game/levels/Gamemanager.h"

namespace game {

namespace {

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

}  // namespace

void PauseKey::Update() {
  if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
  engine::Ref<Gamemanager> manager = GetComponent<Gamemanager>();
  if (!manager) return;
  if (Shown(manager->pausepanel)) {
    manager->Resume();
    return;
  }
  // The pause button cannot be reached while a full-screen panel stands over it: the ad-loading
  // panel of a pause already asked for, or the completion panel.
  if (Shown(manager->AdLoadingpanel) || Shown(manager->complete_pnl)) return;
  manager->Pause();
}

void RegisterPauseKey(engine::reflect::Registry& registry) { registry.Component<PauseKey>("PauseKey"); }

}  // namespace game
