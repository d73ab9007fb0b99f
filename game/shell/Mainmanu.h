// The main menu: coin total, unlocked level buttons, control-style choice, the first visit's
// profile panel, and the start of a level.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"
#include "platform/engine/widgets.h"

namespace game {

class Mainmanu : public engine::Component {
 public:
  // The level being started or played: 0 for the first level to 4 for the fifth. Memory only;
  // 0 at every launch.
  static int levelno;

  // Set in the scene.
  engine::Ref<engine::GameObject> loading_pnl;
  engine::Ref<engine::GameObject> steeringon;  // marker of the steering-wheel style
  engine::Ref<engine::GameObject> btnon;       // marker of the touch-button style
  engine::Ref<engine::GameObject> Profile;     // the profile panel
  engine::Ref<engine::Text> totalcoins;
  // Lock images; element k covers the button of level index k + 1, which is its parent.
  std::vector<engine::Ref<engine::GameObject>> locklvl;

  void Start() override;
  void Update() override;

  // Bound to the five level buttons with 0..4.
  void LevelFnction(int lvlname);
  engine::Routine loading_call();
  void showInit();
  // Opens every level button whose stored lock key is 1; never closes one.
  void unlock();
  void btncontrol();
  void steeringcntr();
  void url(std::string link);
  void yes();

 private:
  friend void RegisterMainmanu(engine::reflect::Registry& r);
  // Starts the timed routine under its own name (also what its registered operation does).
  void Startloading_call();
};

void RegisterMainmanu(engine::reflect::Registry& r);

}  // namespace game
