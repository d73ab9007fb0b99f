#include "game/shell/Loading.h"

#include "platform/engine/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"

namespace game {

void Loading::Start() {
  engine::Time::SetTimeScale(1);
  Startloading();
}

engine::Routine Loading::loading() {
  // The logo stays up for 3 s before the privacy notice replaces it.
  co_await engine::WaitForSeconds(3);
  logopnl->SetActive(false);
  privacypnl->SetActive(true);
}

void Loading::okprivcy() {
  // Acceptance is not stored: the notice comes back at every launch.
  privacypnl->SetActive(false);
  lodingpnl->SetActive(true);
  Startokprivcycall();
}

engine::Routine Loading::okprivcycall() {
  co_await engine::WaitForSeconds(2);
  engine::SceneManager::LoadScene("Mainmanu");
}

void Loading::OpenUrl(std::string url) { engine::Application::OpenURL(url); }

void RegisterLoading(engine::reflect::Registry& r) {
  r.Component<Loading>("Loading")
      .Field("logopnl", &Loading::logopnl)
      .Field("lodingpnl", &Loading::lodingpnl)
      .Field("privacypnl", &Loading::privacypnl)
      .Method("loading", &Loading::Startloading)
      .Method("okprivcy", &Loading::okprivcy)
      .Method("okprivcycall", &Loading::Startokprivcycall)
      .Method("OpenUrl", &Loading::OpenUrl);
}

}  // namespace game
