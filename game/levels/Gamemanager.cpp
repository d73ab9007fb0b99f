// The level manager: level start, the level's buttons, the skip rewards, and the three staging
// scripts. The scripts are the level design: element indices, the order of the actions inside
// a step and the waits are fixed.
#include "game/levels/Gamemanager.h"

#include "ads/AdsController.h"
#include "game/levels/Gameplay.h"
#include "game/levels/scripts.h"
#include "game/levels/staging.h"
#include "game/shell/AudioSystem1.h"
#include "game/shell/Mainmanu.h"
#include "game/shell/StoredKeys.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace game {

using engine::At;
using engine::WaitForSeconds;
using engine::vehicle::MobileControlStyle;
using engine::vehicle::VehicleSettings;
using staging::Animate;
using staging::SetDrag;
using staging::Sound;
using staging::Spin;

engine::Ref<Gamemanager> Gamemanager::instance;

bool Gamemanager::MusicOn() { return !AudioSystem1::SliderIsZero(); }

float Gamemanager::MusicVolume(float level) { return MusicOn() ? level : 0.0f; }

void Gamemanager::CompletionAds() {
  if (AdsController::Instance) {
    AdsController::Instance->ShowInterstitialAd_Loading_Admob();
    AdsController::Instance->ShowBannerAd_Admob(2);
  }
}

void Gamemanager::Completion() {
  Victroypnl->SetActive(false);
  complete_pnl->SetActive(true);
  CompletionAds();
}

void Gamemanager::SetCamera(float distance, float height) {
  rcccam->GetComponent<engine::vehicle::FollowCamera>()->SetDistanceHeight(distance, height);
}

void Gamemanager::SetDrags(float drag) {
  SetDrag(car, drag);
  SetDrag(crane, drag);
  SetDrag(Wheel_Loader, drag);
  SetDrag(Dumper, drag);
}

// ---- level start ------------------------------------------------------------------------------

void Gamemanager::Start() {
  if (AdsController::Instance) {
    AdsController::Instance->HideAllBanners_Admob();
    AdsController::Instance->ShowBannerAd_Admob(0);
    AdsController::Instance->ShowBannerAd_Admob(1);
  }
  instance = this;
  At(levels, Mainmanu::levelno)->SetActive(true);
  VehicleSettings::SetMobileController(MobileControlStyle::SteeringWheel);
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  StartCoroutine("lvlScene_call", lvlScene_call());
  // The level's markers offer the other style: the reverse of the main menu's for one value.
  if (engine::Prefs::GetInt(keys::Control) == 0) {
    steeringon->SetActive(false);
    btnon->SetActive(true);
    VehicleSettings::SetMobileController(MobileControlStyle::SteeringWheel);
  }
  if (engine::Prefs::GetInt(keys::Control) == 1) {
    steeringon->SetActive(true);
    btnon->SetActive(false);
    VehicleSettings::SetMobileController(MobileControlStyle::TouchButtons);
  }
  gameplaymusic->volume = MusicVolume(0.2f);
}

// ---- the level's buttons ----------------------------------------------------------------------

void Gamemanager::Next() { StartCoroutine("NextCall", NextCall()); }

engine::Routine Gamemanager::NextCall() {
  if (Mainmanu::levelno == 4) {
    StartCoroutine("Homecall", Homecall());
    co_return;
  }
  if (AdsController::Instance) AdsController::Instance->ShowInterstitialAd_Loading_Admob();
  Mainmanu::levelno += 1;
  AdLoadingpanel->SetActive(true);
  co_await WaitForSeconds(3);
  engine::SceneManager::LoadScene("GamePlay");
}

void Gamemanager::Home() { StartCoroutine("Homecall", Homecall()); }

engine::Routine Gamemanager::Homecall() {
  LeavePause();  // before the scaled wait, which a held pause would never let end
  AdLoadingpanel->SetActive(true);
  if (AdsController::Instance) AdsController::Instance->ShowInterstitialAd_Loading_Admob();
  co_await WaitForSeconds(2);
  engine::SceneManager::LoadScene("Mainmanu");
}

void Gamemanager::Restart() {
  LeavePause();
  AdLoadingpanel->SetActive(true);
  StartCoroutine("Restartcall", Restartcall());
  if (AdsController::Instance) AdsController::Instance->ShowInterstitialAd_Loading_Admob();
}

engine::Routine Gamemanager::Restartcall() {
  co_await WaitForSeconds(2);
  engine::SceneManager::LoadScene("GamePlay");
}

void Gamemanager::Pause() {
  AdLoadingpanel->SetActive(true);
  if (AdsController::Instance) {
    AdsController::Instance->ShowInterstitialAd_Loading_Admob();
    AdsController::Instance->ShowBannerAd_Admob(2);
  }
  gameplaymusic->Stop();
  StartCoroutine("Pause_Call", Pause_Call());
}

// A resume inside the 2 s does not cancel this: the panel still comes up when the wait ends.
// From then until the player leaves the panel the level stands still, whatever an ad countdown
// ending behind the panel sets.
engine::Routine Gamemanager::Pause_Call() {
  co_await WaitForSeconds(2);
  AdLoadingpanel->SetActive(false);
  pausepanel->SetActive(true);
  engine::Time::HoldStopped(true);
}

void Gamemanager::LeavePause() {
  if (!engine::Time::heldStopped()) return;
  engine::Time::HoldStopped(false);
  engine::Time::SetTimeScale(1);
}

void Gamemanager::Resume() {
  if (AdsController::Instance) AdsController::Instance->HideBannerAd_Admob(2);
  pausepanel->SetActive(false);
  LeavePause();
  if (MusicOn())
    gameplaymusic->Play();
  else
    gameplaymusic->Stop();
}

void Gamemanager::btncontrol() {
  engine::Prefs::SetInt(keys::Control, 1);
  VehicleSettings::SetMobileController(MobileControlStyle::TouchButtons);
}

void Gamemanager::steeringcntr() {
  engine::Prefs::SetInt(keys::Control, 0);
  VehicleSettings::SetMobileController(MobileControlStyle::SteeringWheel);
}

void Gamemanager::down() {
  SetDrags(0.01f);
  if (Mainmanu::levelno == 2) BreakingFalling->Play();
}

void Gamemanager::Up() {
  SetDrags(1.0f);
  if (Mainmanu::levelno == 2) BreakingFalling->Stop();
}

void Gamemanager::downbreak() { SetDrags(0.01f); }

void Gamemanager::Upbreak() { SetDrags(1.0f); }

void Gamemanager::StartEngine() {
  StartCoroutine("engine_Call", engine_Call());
  gameplaymusic->volume = MusicVolume(0.1f);
}

void Gamemanager::Grill_lvl2() { StartCoroutine("Grill_lvl2_Call", Grill_lvl2_Call()); }

void Gamemanager::Skiplvl1() {
  if (!AdsController::Instance) return;
  AdsController::Instance->ShowRewardedInterstitialAd_Admob(
      [self = engine::Ref<Gamemanager>(this)] { self->giveReward(); });
}

void Gamemanager::SkiplvlFinish() {
  if (!AdsController::Instance) return;
  AdsController::Instance->ShowRewardedInterstitialAd_Admob(
      [self = engine::Ref<Gamemanager>(this)] { self->RewardFinish(); });
}

// ---- reward callbacks -------------------------------------------------------------------------

// Leaves the state the intro's last step leaves; objects of steps not reached keep their state.
void Gamemanager::giveReward() {
  StopAllCoroutines();
  skipLevel1->SetActive(false);
  At(scene_lvl_1, 11)->SetActive(false);
  car->SetActive(true);
  rcccam->SetActive(true);
  blk_pnl->SetActive(false);
  // The intro's second fade is up from 34.5 s to 37 s; a skip paid in that window would leave
  // the rest of the level black, since the step that lifts it never runs.
  blkPnl_2->SetActive(false);
  Start_engine->SetActive(true);
  At(scene_lvl_1, 24)->SetActive(true);
  gameplaymusic->Play();
}

void Gamemanager::RewardFinish() {
  SkipFinish->SetActive(false);
  Gameplay::instance->FinishGiveReward();
}

// ---- level start script -----------------------------------------------------------------------

engine::Routine Gamemanager::lvlScene_call() {
  if (const LevelScript* script = ScriptOf(Mainmanu::levelno)) co_await (this->*script->start)();
}

// 49 s of cuts around the site before the player gets the car; the skip offer stands meanwhile.
engine::Routine Gamemanager::Level1Intro() {
  co_await WaitForSeconds(5);

  // 1: the opening shot gives way to the site from above, with the skip offer.
  skipLevel1->SetActive(true);
  At(scene_lvl_1, 0)->SetActive(false);
  At(scene_lvl_1, 1)->SetActive(true);
  co_await WaitForSeconds(4);

  // 2: the view from the crane.
  At(scene_lvl_1, 2)->SetActive(true);
  At(scene_lvl_1, 1)->SetActive(false);
  co_await WaitForSeconds(4.5);

  // 3: back to the site from above.
  At(scene_lvl_1, 2)->SetActive(false);
  At(scene_lvl_1, 1)->SetActive(true);
  co_await WaitForSeconds(2);

  // 4: a truck arrives; the workers appear.
  At(scene_lvl_1, 1)->SetActive(false);
  At(scene_lvl_1, 3)->SetActive(true);
  At(scene_lvl_1, 4)->SetActive(true);
  At(scene_lvl_1, 5)->SetActive(true);
  co_await WaitForSeconds(9);

  // 5: the gate, with the truck gone.
  At(scene_lvl_1, 6)->SetActive(true);
  At(scene_lvl_1, 3)->SetActive(false);
  At(scene_lvl_1, 4)->SetActive(false);
  co_await WaitForSeconds(1);

  // 6: the screen fades out over the cut; the gate stands open.
  blk_pnl->SetActive(true);
  At(scene_lvl_1, 9)->SetActive(true);
  co_await WaitForSeconds(0.5);

  // 7: the closed gate goes; the road camera takes over.
  At(scene_lvl_1, 7)->SetActive(false);
  At(scene_lvl_1, 8)->SetActive(true);
  co_await WaitForSeconds(0.5);

  // 8: the fade lifts on the road.
  blk_pnl->SetActive(false);
  co_await WaitForSeconds(8);

  // 9: the second fade panel comes over the road.
  blkPnl_2->SetActive(true);
  co_await WaitForSeconds(2);

  // 10: the road camera goes, behind the fade.
  At(scene_lvl_1, 8)->SetActive(false);
  co_await WaitForSeconds(0.5);

  // 11: the car appears, seen from outside and from the driver's seat.
  car->SetActive(true);
  blkPnl_2->SetActive(false);
  At(scene_lvl_1, 10)->SetActive(true);
  At(scene_lvl_1, 11)->SetActive(true);
  co_await WaitForSeconds(7);

  // 12: the parked cars and the crowd clear; cones and road signs mark the route.
  At(scene_lvl_1, 15)->SetActive(false);
  At(scene_lvl_1, 16)->SetActive(false);
  At(scene_lvl_1, 13)->SetActive(true);
  At(scene_lvl_1, 14)->SetActive(true);
  At(scene_lvl_1, 10)->SetActive(false);
  co_await WaitForSeconds(4);

  // 13: the screen fades out; the car is reset.
  blk_pnl->SetActive(true);
  car->SetActive(false);
  co_await WaitForSeconds(0.5);

  // 14: back behind the wheel, with the follow camera.
  At(scene_lvl_1, 11)->SetActive(false);
  car->SetActive(true);
  rcccam->SetActive(true);
  co_await WaitForSeconds(0.5);

  // 15: the fade lifts on the engine start button and the driving hint; the music starts.
  skipLevel1->SetActive(false);
  blk_pnl->SetActive(false);
  // The intro's second fade is up from 34.5 s to 37 s; a skip paid in that window would leave
  // the rest of the level black, since the step that lifts it never runs.
  blkPnl_2->SetActive(false);
  Start_engine->SetActive(true);
  At(scene_lvl_1, 24)->SetActive(true);
  gameplaymusic->Play();
}

// The second to fourth levels are ready in their first frame.
engine::Routine Gamemanager::Level2SetUp() {
  gameplaymusic->Play();
  Start_engine->SetActive(true);
  crane->SetActive(true);
  rcccam->SetActive(true);
  SetCamera(11, 4);
  co_return;
}

engine::Routine Gamemanager::Level3SetUp() {
  gameplaymusic->Play();
  BreakingFalling->volume = 0;
  Start_engine->SetActive(true);
  Wheel_Loader->SetActive(true);
  rcccam->SetActive(true);
  SetCamera(11.7f, 3.47f);
  co_return;
}

// The fourth level starts at the excavator's controls; the truck and its engine start come when
// the digging is done.
engine::Routine Gamemanager::Level4SetUp() {
  gameplaymusic->Play();
  cranecontrol->SetActive(true);
  playerbtns->SetActive(false);  // the wheel and pedals drive nothing while the excavator digs
  co_return;
}

// The quarry from above, then the second truck: the engine start button comes at 11.5 s.
engine::Routine Gamemanager::Level5Start() {
  gameplaymusic->Play();
  At(scene_lvl_5, 0)->SetActive(true);
  co_await WaitForSeconds(5);

  // 16: the overview gives way to the quarry.
  At(scene_lvl_5, 0)->SetActive(false);
  co_await WaitForSeconds(5);

  // 17: the screen fades out over the quarry.
  blk_pnl->SetActive(true);
  At(scene_lvl_5, 1)->SetActive(false);
  co_await WaitForSeconds(1);

  // 18: the truck, behind the follow camera.
  Dumper2->SetActive(true);
  rcccam->SetActive(true);
  SetCamera(12.3f, 4);
  co_await WaitForSeconds(0.5);

  // 19: the fade lifts on the engine start button.
  blk_pnl->SetActive(false);
  Start_engine->SetActive(true);
}

// ---- engine start script ----------------------------------------------------------------------

// Two seconds after the engine start, the level's first task marker appears and the vehicle's
// engine sound reaches its level.
engine::Routine Gamemanager::engine_Call() {
  co_await WaitForSeconds(2);
  if (const LevelScript* script = ScriptOf(Mainmanu::levelno)) {
    const LevelScript::FirstTask& task = script->firstTask;
    FirstTask(At(this->*task.objects, task.marker), this->*task.vehicle, task.engineVolume);
  }
  gameplaymusic->volume = MusicVolume(0.2f);
}

void Gamemanager::FirstTask(const engine::Ref<engine::GameObject>& marker,
                            const engine::Ref<engine::GameObject>& vehicle, float engineVolume) {
  marker->SetActive(true);
  vehicle->GetComponent<engine::vehicle::VehicleController>()->maxEngineSoundVolume = engineVolume;
}

// ---- second-stage script ----------------------------------------------------------------------

// The first and third levels have no second stage.
engine::Routine Gamemanager::Grill_lvl2_Call() {
  const LevelScript* script = ScriptOf(Mainmanu::levelno);
  if (script && script->secondStage) co_await (this->*script->secondStage)();
}

// The crane lifts the grill into place and the level is complete, 45.3 s after the start.
engine::Routine Gamemanager::Level2Lift() {
  co_await WaitForSeconds(2);

  // 1: the crane lifts the grill; the hook sounds, winch and pulleys turn.
  Animate(At(scene_lvl_2, 6));
  At(scene_lvl_2, 2)->SetActive(true);
  At(scene_lvl_2, 12)->SetActive(true);
  Animate(At(scene_lvl_2, 5));
  Sound(At(scene_lvl_2, 5), true);
  Spin(At(scene_lvl_2, 7));
  Spin(At(scene_lvl_2, 8));
  Spin(At(scene_lvl_2, 9));
  Spin(At(scene_lvl_2, 10));
  co_await WaitForSeconds(2.3);

  // 2: the camera follows the grill up.
  At(scene_lvl_2, 3)->SetActive(true);
  co_await WaitForSeconds(34);

  // 3: the grill is set in its place.
  At(scene_lvl_2, 11)->SetActive(true);
  At(scene_lvl_2, 2)->SetActive(false);
  co_await WaitForSeconds(4);

  // 4: the hook falls silent, the lift camera goes, the music stops: the victory banner.
  Sound(At(scene_lvl_2, 5), false);
  At(scene_lvl_2, 11)->SetActive(false);
  At(scene_lvl_2, 1)->SetActive(false);
  gameplaymusic->Stop();
  Victroypnl->SetActive(true);
  co_await WaitForSeconds(3);

  // 5: the completion panel.
  Completion();
}

// The dump truck tips its load at the tipping site and the level is complete, 9 s after the start.
engine::Routine Gamemanager::Level4Tipping() {
  // B: the camera at the tipping site.
  At(scene_lvl_4, 13)->SetActive(true);
  co_await WaitForSeconds(1);

  // 6: the bed rises; the soil slides out in a cloud of dust.
  Animate(At(scene_lvl_4, 15));
  At(scene_lvl_4, 4)->SetActive(true);
  At(scene_lvl_4, 11)->SetActive(false);
  At(scene_lvl_4, 12)->SetActive(true);
  co_await WaitForSeconds(1);

  // 7: the heap of soil lies on the ground.
  At(scene_lvl_4, 16)->SetActive(true);
  co_await WaitForSeconds(4);

  // 8: the music stops: the victory banner.
  gameplaymusic->Stop();
  Victroypnl->SetActive(true);
  co_await WaitForSeconds(3);

  // 9: the completion panel.
  Completion();
}

// C: the fifth level's truck gets its driving buttons back and drives on to the finish arrow.
engine::Routine Gamemanager::Level5LastStretch() {
  playerbtns->SetActive(true);
  At(scene_lvl_5, 4)->SetActive(true);
  SetDrag(Dumper2, 2);
  SetCamera(18, 4.3f);
  co_return;
}

// ---- registration -----------------------------------------------------------------------------

void RegisterGamemanager(engine::reflect::Registry& registry) {
  registry.Component<Gamemanager>("Gamemanager")
      .StaticField("instance", &Gamemanager::instance)
      .Field("scene_lvl_1", &Gamemanager::scene_lvl_1)
      .Field("scene_lvl_2", &Gamemanager::scene_lvl_2)
      .Field("scene_lvl_3", &Gamemanager::scene_lvl_3)
      .Field("scene_lvl_4", &Gamemanager::scene_lvl_4)
      .Field("scene_lvl_5", &Gamemanager::scene_lvl_5)
      .Field("levels", &Gamemanager::levels)
      .Field("blk_pnl", &Gamemanager::blk_pnl)
      .Field("blkPnl_2", &Gamemanager::blkPnl_2)
      .Field("playerbtns", &Gamemanager::playerbtns)
      .Field("complete_pnl", &Gamemanager::complete_pnl)
      .Field("Start_engine", &Gamemanager::Start_engine)
      .Field("AdLoadingpanel", &Gamemanager::AdLoadingpanel)
      .Field("pausepanel", &Gamemanager::pausepanel)
      .Field("skipLevel1", &Gamemanager::skipLevel1)
      .Field("SkipFinish", &Gamemanager::SkipFinish)
      .Field("Victroypnl", &Gamemanager::Victroypnl)
      .Field("steeringon", &Gamemanager::steeringon)
      .Field("btnon", &Gamemanager::btnon)
      .Field("cranecontrol", &Gamemanager::cranecontrol)
      .Field("car", &Gamemanager::car)
      .Field("crane", &Gamemanager::crane)
      .Field("Wheel_Loader", &Gamemanager::Wheel_Loader)
      .Field("Dumper", &Gamemanager::Dumper)
      .Field("Dumper2", &Gamemanager::Dumper2)
      .Field("rcccam", &Gamemanager::rcccam)
      .Field("gameplaymusic", &Gamemanager::gameplaymusic)
      .Field("check", &Gamemanager::check)
      .Field("BreakingFalling", &Gamemanager::BreakingFalling)
      .Field("dumyposlvl3", &Gamemanager::dumyposlvl3)
      .Field("lvl4", &Gamemanager::lvl4)
      .Method("Next", &Gamemanager::Next)
      .Method("Home", &Gamemanager::Home)
      .Method("Restart", &Gamemanager::Restart)
      .Method("Pause", &Gamemanager::Pause)
      .Method("Resume", &Gamemanager::Resume)
      .Method("btncontrol", &Gamemanager::btncontrol)
      .Method("steeringcntr", &Gamemanager::steeringcntr)
      .Method("down", &Gamemanager::down)
      .Method("Up", &Gamemanager::Up)
      .Method("downbreak", &Gamemanager::downbreak)
      .Method("Upbreak", &Gamemanager::Upbreak)
      .Method("engine", &Gamemanager::StartEngine)
      .Method("Grill_lvl2", &Gamemanager::Grill_lvl2)
      .Method("Skiplvl1", &Gamemanager::Skiplvl1)
      .Method("SkiplvlFinish", &Gamemanager::SkiplvlFinish)
      .Method("giveReward", &Gamemanager::giveReward)
      .Method("RewardFinish", &Gamemanager::RewardFinish)
      .Method("lvlScene_call", &Gamemanager::StartlvlScene_call)
      .Method("engine_Call", &Gamemanager::Startengine_Call)
      .Method("Grill_lvl2_Call", &Gamemanager::Grill_lvl2)
      .Method("NextCall", &Gamemanager::Next)
      .Method("Homecall", &Gamemanager::Home)
      .Method("Restartcall", &Gamemanager::StartRestartcall)
      .Method("Pause_Call", &Gamemanager::StartPause_Call);
}

}  // namespace game
