// The excavator of the fourth level: swings the upper body, lifts the boom and works the stick
// and bucket from press-and-release buttons, with one motor sound for all of them, and hands
// the load over to the dump truck.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"

namespace game {

class ExcivtorControllar : public engine::Component {
 public:
  engine::Ref<engine::Transform> mainBody;
  engine::Ref<engine::Transform> firstArm;
  engine::Ref<engine::Transform> firstArmShaftHolder;
  engine::Ref<engine::Transform> secondArm;
  engine::Ref<engine::Transform> armShaft;
  engine::Ref<engine::Transform> armShaftHolder;
  engine::Ref<engine::Transform> bucket;
  engine::Ref<engine::Transform> bucketShafit;
  engine::Ref<engine::Transform> bucketHolder;
  engine::Ref<engine::AudioSource> audioSource;
  engine::ClipRef armRotateClip;
  engine::ClipRef endClip;

 private:
  bool end = false;
  float firstArmRotation = -20.0f;
  float firstArmShaftHolderRotation = -19.0f;

 public:
  float secondArmRotation = 0.0f;

 private:
  float armShaftRotation = 0.0f;
  float armShaftHolderRotation = 0.0f;

 public:
  float bucketRotation = 0.0f;

 private:
  float bucketShafitRotation = 7.0f;
  float bucketHolderRotation = 0.0f;

 public:
  glm::vec3 baseInput{0.0f};
  glm::vec3 hingeInput{0.0f};
  engine::Ref<engine::Transform> dumperPatch;

 private:
  engine::Ref<engine::Transform> _hexagon;

 public:
  int speed = 0;
  static engine::Ref<ExcivtorControllar> instance;

 private:
  float hexagoneScale = 38.0f;
  float patchPos = -2.5f;
  bool pause = false;

 public:
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Body swing and boom buttons.
  void rightBtnTrue();
  void rightBtnFalse();
  void leftBtnTrue();
  void lefttBtnFalse();
  void upBtnTrue();
  void upBtnFalse();
  void downBtnTrue();
  void downBtnFalse();
  // Stick and bucket buttons: a held button drives its input fully, release sets it to 0.
  void stickOutBtnTrue();
  void stickInBtnTrue();
  void stickBtnFalse();
  void bucketCurlBtnTrue();
  void bucketOpenBtnTrue();
  void bucketBtnFalse();

  void openbusket();

  friend void RegisterExcivtorControllar(engine::reflect::Registry& registry);

 private:
  engine::Routine pick2_Call();
  engine::Routine FinalLoad();
  // The routines started by their names, as a scene binding or a script would.
  void StartFinalLoad();
  void StartPick2_Call();
  void BaseAudio();
  void HingeAudio();
  bool StartMotor(const glm::vec3& input);
  void PlayStop();
};

void RegisterExcivtorControllar(engine::reflect::Registry& registry);

}  // namespace game
