// Trigger zones of the player's vehicle and the finishing sequences they start. Every object,
// panel and sound is the level manager's; the trigger objects are told apart by name.
#include "game/levels/Gameplay.h"

#include "game/levels/Gamemanager.h"
#include "game/levels/scripts.h"
#include "game/levels/staging.h"
#include "game/shell/Mainmanu.h"

namespace game {

using engine::At;
using engine::WaitForSeconds;
using staging::Animate;
using staging::PlaceAt;
using staging::Sound;
using staging::Spin;

engine::Ref<Gameplay> Gameplay::instance;

namespace {

// The live level manager, looked up again at every action: a missing one is the platform's
// null-reference error at that action.
Gamemanager& gm() { return Gamemanager::instance.checked(); }

}  // namespace

void Gameplay::SetDrag(float drag) { staging::SetDrag(engine::Ref<engine::GameObject>(&gameObject()), drag); }

void Gameplay::Start() { instance = this; }

void Gameplay::OnTriggerEnter(engine::Collider& other) {
  const engine::Ref<engine::GameObject> zone(&other.gameObject());
  const std::string name = zone->name();
  if (name == "finish") {
    SetDrag(5);
    gm().playerbtns->SetActive(false);
    engine::GameObject::Destroy(zone);
    StartCoroutine("finish_call", finish_call());
  }
  if (name == "finishlvl3") {
    SetDrag(5);
    gm().playerbtns->SetActive(false);
    engine::GameObject::Destroy(zone);
    StartCoroutine("finishlvl3_call", finishlvl3_call());
  }
  if (name == "checkpoint") {
    effect->Play();
    gm().check->Play();
    engine::GameObject::Destroy(zone);
  }
  // The back camera stays: every pass switches the same entries on again.
  if (name == "Backcam") {
    At(gm().scene_lvl_3, 4)->SetActive(true);
    At(gm().scene_lvl_3, 5)->SetActive(true);
    At(gm().scene_lvl_3, 7)->SetActive(true);
    gm().BreakingFalling->volume = 1;
  }
  if (name == "dumper") {
    gm().playerbtns->SetActive(false);
    StartCoroutine("dumper_call", dumper_call());
    SetDrag(5);
    engine::GameObject::Destroy(zone);
  }
}

// Driving out of the mud reveals its animation and the tracks left in it.
void Gameplay::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& zone = other.gameObject();
  if (zone.name() == "mud") {
    zone.GetComponent<engine::Animator>()->SetEnabled(true);
    zone.GetChild(0)->GetComponent<engine::MeshRenderer>()->SetEnabled(true);
  }
}

void Gameplay::FinishGiveReward() {
  StopAllCoroutines();
  gm().Completion();
}

// ---- finishing sequence -----------------------------------------------------------------------

engine::Routine Gameplay::finish_call() {
  if (const LevelScript* script = ScriptOf(Mainmanu::levelno)) co_await (this->*script->finish)();
}

// The car parks at the site and the ending plays: the mixer pours the slab, fireworks, victory.
engine::Routine Gameplay::Level1Finish() {
  // 1: the screen fades out; the music stops.
  gm().blk_pnl->SetActive(true);
  gm().gameplaymusic->Stop();
  co_await WaitForSeconds(0.5);

  // 2: the skip offer; the finish camera takes over from the follow camera.
  gm().SkipFinish->SetActive(true);
  gm().rcccam->SetActive(false);
  At(gm().scene_lvl_1, 19)->SetActive(true);
  co_await WaitForSeconds(0.5);

  // 3: the fade lifts.
  gm().blk_pnl->SetActive(false);
  co_await WaitForSeconds(2);

  // 4: the arrival, seen close.
  At(gm().scene_lvl_1, 17)->SetActive(true);
  co_await WaitForSeconds(6.3);

  // 5: the wide view of the site.
  At(gm().scene_lvl_1, 17)->SetActive(false);
  At(gm().scene_lvl_1, 25)->SetActive(true);
  co_await WaitForSeconds(4);

  // 6: the mixer starts, its drum and the site's props turn.
  At(gm().scene_lvl_1, 20)->SetActive(true);
  At(gm().scene_lvl_1, 21)->SetActive(false);
  At(gm().scene_lvl_1, 25)->SetActive(false);
  Animate(At(gm().scene_lvl_1, 18));
  Sound(At(gm().scene_lvl_1, 18), true);
  Spin(At(gm().scene_lvl_1, 26));
  Spin(At(gm().scene_lvl_1, 27));
  Spin(At(gm().scene_lvl_1, 28));
  Spin(At(gm().scene_lvl_1, 29));
  co_await WaitForSeconds(14);

  // 7: the chute is done; the fresh slab, from the pouring camera.
  At(gm().scene_lvl_1, 18)->SetActive(false);
  At(gm().scene_lvl_1, 22)->SetActive(true);
  At(gm().scene_lvl_1, 23)->SetActive(true);
  co_await WaitForSeconds(7);

  // 8: fireworks.
  At(gm().scene_lvl_1, 30)->SetActive(true);
  co_await WaitForSeconds(3);

  // 9: the victory banner.
  At(gm().scene_lvl_1, 22)->SetActive(false);
  At(gm().scene_lvl_1, 30)->SetActive(false);
  gm().Victroypnl->SetActive(true);
  co_await WaitForSeconds(3);

  // 10: the completion panel; the skip offer goes once the panel is up, before the ads.
  gm().Victroypnl->SetActive(false);
  gm().complete_pnl->SetActive(true);
  gm().SkipFinish->SetActive(false);
  Gamemanager::CompletionAds();
}

// The crane reaches its work place; the lift comes in the level manager's script.
engine::Routine Gameplay::Level2Finish() {
  // 1: the screen fades out.
  gm().blk_pnl->SetActive(true);
  co_await WaitForSeconds(0.5);

  // 2: the fade lifts on the lift camera and the crane's controls.
  gm().rcccam->SetActive(false);
  gm().blk_pnl->SetActive(false);
  At(gm().scene_lvl_2, 1)->SetActive(true);
  At(gm().scene_lvl_2, 4)->SetActive(true);
}

// The loader is set at the rock face and its working control appears.
engine::Routine Gameplay::Level3Finish() {
  // 1: the music quietens; the placing camera takes over.
  gm().gameplaymusic->volume = Gamemanager::MusicVolume(0.1f);
  At(gm().scene_lvl_3, 2)->SetActive(true);
  gm().rcccam->SetActive(false);
  co_await WaitForSeconds(0.5);

  // 2: the loader is moved to its working place.
  PlaceAt(gm().Wheel_Loader, gm().dumyposlvl3);
  co_await WaitForSeconds(5);

  // 3: back behind the loader, braked, with its working control.
  At(gm().scene_lvl_3, 2)->SetActive(false);
  gm().rcccam->SetActive(true);
  At(gm().scene_lvl_3, 3)->SetActive(true);
  SetDrag(2);
}

// The dump truck is set at the tipping place; its tipping control appears.
engine::Routine Gameplay::Level4Finish() {
  // 1: the screen fades out.
  gm().blk_pnl->SetActive(true);
  co_await WaitForSeconds(1);

  // 2: the truck is moved to the tipping place, seen from its camera.
  gm().rcccam->SetActive(false);
  PlaceAt(gm().Dumper, gm().dumyposlvl3);
  At(gm().scene_lvl_4, 14)->SetActive(true);
  co_await WaitForSeconds(0.5);

  // 3: the fade lifts on the tipping control.
  gm().blk_pnl->SetActive(false);
  At(gm().scene_lvl_4, 10)->SetActive(true);
}

// The second truck's last stretch ends the level.
engine::Routine Gameplay::Level5Finish() {
  // 1: the finish camera; the warning sign and the finish arrow go.
  At(gm().scene_lvl_5, 5)->SetActive(true);
  At(gm().scene_lvl_5, 6)->SetActive(false);
  At(gm().scene_lvl_5, 4)->SetActive(false);
  gm().rcccam->SetActive(false);
  co_await WaitForSeconds(8);

  // 2: the music stops: the victory banner.
  gm().gameplaymusic->Stop();
  gm().Victroypnl->SetActive(true);
  co_await WaitForSeconds(3);

  // 3: the completion panel.
  gm().Completion();
}

// ---- third-level finish -----------------------------------------------------------------------

// The third level's road is cleared of rocks and the level is complete; only that level has it.
engine::Routine Gameplay::finishlvl3_call() {
  if (Mainmanu::levelno != 2) co_return;

  // 1: dust, falling rocks and the barrier go; the cleared road, from the finish camera.
  At(gm().scene_lvl_3, 7)->SetActive(false);
  gm().rcccam->SetActive(false);
  gm().BreakingFalling->volume = 0;
  At(gm().scene_lvl_3, 4)->SetActive(false);
  At(gm().scene_lvl_3, 5)->SetActive(false);
  At(gm().scene_lvl_3, 8)->SetActive(false);
  At(gm().scene_lvl_3, 9)->SetActive(true);
  At(gm().scene_lvl_3, 6)->SetActive(true);
  co_await WaitForSeconds(2);

  // 2: fireworks over the cleared road.
  At(gm().scene_lvl_3, 10)->SetActive(true);
  co_await WaitForSeconds(4);

  // 3: the music stops: the victory banner.
  At(gm().scene_lvl_3, 10)->SetActive(false);
  gm().gameplaymusic->Stop();
  gm().Victroypnl->SetActive(true);
  co_await WaitForSeconds(3);

  // 4: the completion panel.
  gm().Completion();
  co_await WaitForSeconds(0.5);

  // 5: the loader leaves the scene.
  gm().Wheel_Loader->SetActive(false);
}

// ---- second dump truck ------------------------------------------------------------------------

// The fifth level's second truck is set at its marker, a second after the first one stops.
engine::Routine Gameplay::dumper_call() {
  co_await WaitForSeconds(1);
  At(gm().scene_lvl_5, 3)->SetActive(true);
  PlaceAt(gm().Dumper2, gm().lvl4);
}

// ---- registration -----------------------------------------------------------------------------

void RegisterGameplay(engine::reflect::Registry& registry) {
  registry.Component<Gameplay>("Gameplay")
      .StaticField("instance", &Gameplay::instance)
      .Field("effect", &Gameplay::effect)
      .Method("FinishGiveReward", &Gameplay::FinishGiveReward)
      .Method("finish_call", &Gameplay::Startfinish_call)
      .Method("finishlvl3_call", &Gameplay::Startfinishlvl3_call)
      .Method("dumper_call", &Gameplay::Startdumper_call);
}

}  // namespace game
