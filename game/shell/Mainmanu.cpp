#include "game/shell/Mainmanu.h"

#include <string>

#include "ads/AdsController.h"
#include "game/shell/StoredKeys.h"
#include "platform/engine/device.h"
#include "platform/engine/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/store.h"
#include "platform/engine/time.h"
#include "platform/vehicle/vehicle_settings.h"

namespace game {

using engine::vehicle::MobileControlStyle;
using engine::vehicle::VehicleSettings;

int Mainmanu::levelno = 0;

void Mainmanu::Start() {
  // The menus let the screen sleep as the phone's setting says; a level keeps it awake.
  engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting);
  if (AdsController::Instance) {
    AdsController::Instance->HideAllBanners_ALL();
    AdsController::Instance->ShowBannerAd_Admob(0);
    AdsController::Instance->ShowBannerAd_Admob(1);
  }
  // The reader of "Profile" passes 0 as its default: no key means the profile is still to do.
  if (engine::Prefs::GetInt(keys::Profile, 0) == 0) Profile->SetActive(true);
  engine::Time::SetTimeScale(1);
  unlock();
  // Only 0 and 1 are choices; any other stored value leaves the scene's markers and style alone.
  if (engine::Prefs::GetInt(keys::Control) == 0) {
    steeringon->SetActive(true);
    btnon->SetActive(false);
    VehicleSettings::SetMobileController(MobileControlStyle::SteeringWheel);
  }
  if (engine::Prefs::GetInt(keys::Control) == 1) {
    steeringon->SetActive(false);
    btnon->SetActive(true);
    VehicleSettings::SetMobileController(MobileControlStyle::TouchButtons);
  }
}

// Refreshed every frame, so coins paid by a level show as soon as the menu is back.
void Mainmanu::Update() { totalcoins->text = std::to_string(engine::Prefs::GetInt(keys::Coins)); }

void Mainmanu::LevelFnction(int lvlname) {
  levelno = lvlname;
  loading_pnl->SetActive(true);
  Startloading_call();
}

engine::Routine Mainmanu::loading_call() {
  showInit();
  // Scaled time: an ad countdown that stops game time holds the level start until it is over.
  co_await engine::WaitForSeconds(3);
  engine::SceneManager::LoadScene("GamePlay");
}

// The level loads 3 s later whatever the ad does, and also without an ads controller.
void Mainmanu::showInit() {
  if (AdsController::Instance) AdsController::Instance->ShowInterstitialAd_Loading_Admob();
}

void Mainmanu::Startloading_call() { StartCoroutine("loading_call", loading_call()); }

void Mainmanu::unlock() {
  for (std::size_t n = 1; n <= keys::Locks.size(); ++n) {
    if (engine::Prefs::GetInt(keys::Locks[n - 1]) != 1) continue;
    auto& lock = engine::At(locklvl, static_cast<long long>(n - 1));
    lock->SetActive(false);
    lock->parent()->GetComponent<engine::Button>()->interactable = true;
  }
}

void Mainmanu::btncontrol() {
  engine::Prefs::SetInt(keys::Control, 1);
  VehicleSettings::SetMobileController(MobileControlStyle::TouchButtons);
}

void Mainmanu::steeringcntr() {
  engine::Prefs::SetInt(keys::Control, 0);
  VehicleSettings::SetMobileController(MobileControlStyle::SteeringWheel);
}

void Mainmanu::url(std::string link) { engine::Application::OpenURL(link); }

void Mainmanu::yes() { engine::Application::Quit(); }

void RegisterMainmanu(engine::reflect::Registry& r) {
  r.Component<Mainmanu>("Mainmanu")
      .StaticField("levelno", &Mainmanu::levelno)
      .Field("loading_pnl", &Mainmanu::loading_pnl)
      .Field("steeringon", &Mainmanu::steeringon)
      .Field("btnon", &Mainmanu::btnon)
      .Field("Profile", &Mainmanu::Profile)
      .Field("totalcoins", &Mainmanu::totalcoins)
      .Field("locklvl", &Mainmanu::locklvl)
      .Method("LevelFnction", &Mainmanu::LevelFnction)
      .Method("loading_call", &Mainmanu::Startloading_call)
      .Method("showInit", &Mainmanu::showInit)
      .Method("unlock", &Mainmanu::unlock)
      .Method("btncontrol", &Mainmanu::btncontrol)
      .Method("steeringcntr", &Mainmanu::steeringcntr)
      .Method("url", &Mainmanu::url)
      .Method("yes", &Mainmanu::yes);
}

}  // namespace game
