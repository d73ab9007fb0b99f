/*
 * Turns button input into excavator motion and sound, and runs the timed hand-over to the truck.
 * The button handlers only write baseInput (x swing, y boom) and hingeInput (x stick, y bucket);
 * FixedUpdate reads them, moves the stored angles within their limits, poses the members and then
 * lets BaseAudio and HingeAudio share one audio source. Trigger contacts and openbusket switch
 * objects held by Gamemanager, so its instance must be set before they run.
 */
#include "game/vehicles/ExcivtorControllar.h"

#include <algorithm>
#include <array>

#include "game/levels/Gamemanager.h"
#include "platform/engine/effects.h"
#include "platform/engine/errors.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/widgets.h"
#include "platform/vehicle/follow_camera.h"

namespace game {

engine::Ref<ExcivtorControllar> ExcivtorControllar::instance;

namespace {

// Members turn about their own x axis; the stored angle is the only source of their pose.
void Apply(const engine::Ref<engine::Transform>& member, float angle) {
  // Sets all three angles, so a y or z turn given to the member elsewhere is replaced by 0.
  member->SetLocalEulerAngles(glm::vec3(angle, 0.0f, 0.0f));
}

// The motor sound starts only for inputs at or beyond 0.7 in double precision, so a held
// value of exactly 0.7f (0.699999988) moves a member silently.
bool SoundInput(float value) {
  double v = value;
  return v >= 0.7 || v <= -0.7;
}

// Throws when no clip is assigned, so StartMotor and PlayStop do not reach Play without one.
const engine::ClipRef& Checked(const engine::ClipRef& clip) {
  if (!clip) throw engine::NullReferenceError();
  return clip;
}

}  // namespace

void ExcivtorControllar::Start() { instance = engine::Ref<ExcivtorControllar>(this); }

void ExcivtorControllar::FixedUpdate() {
  const float dt = engine::Time::deltaTime();
  // At the default speed of 0 the boom, stick and bucket keep their angles, while the body still
  // swings.
  const float s = static_cast<float>(speed);

  // Body swing: not scaled by speed, no limit.
  if (baseInput.x <= -0.7f) mainBody->Rotate(glm::vec3(0, 1, 0), -20.0f * dt);
  if (baseInput.x >= 0.7f) mainBody->Rotate(glm::vec3(0, 1, 0), 20.0f * dt);

  // Boom.
  if (baseInput.y <= -0.1f) {
    engine::Log::Info("Boom down");
    // Clamping the stored angle keeps a button held at the limit from building up excess, so the
    // reverse direction responds at once. At speed 1 the boom covers its 50 degrees in 10 s and
    // the shaft holder its 51.5 in about 9.9 s, nearly in step.
    firstArmRotation = std::clamp(firstArmRotation + dt * (s * 5.0f), -20.0f, 30.0f);
    Apply(firstArm, firstArmRotation);
    firstArmShaftHolderRotation = std::clamp(firstArmShaftHolderRotation + dt * (s * 5.2f), -19.0f, 32.5f);
    Apply(firstArmShaftHolder, firstArmShaftHolderRotation);
  }
  if (baseInput.y >= 0.1f) {
    engine::Log::Info("Boom up");
    firstArmRotation = std::clamp(firstArmRotation + dt * (s * -5.0f), -20.0f, 30.0f);
    Apply(firstArm, firstArmRotation);
    firstArmShaftHolderRotation = std::clamp(firstArmShaftHolderRotation + dt * (s * -5.2f), -19.0f, 32.5f);
    Apply(firstArmShaftHolder, firstArmShaftHolderRotation);
  }

  // Stick.
  if (hingeInput.x >= 0.7f) {
    secondArmRotation = std::clamp(secondArmRotation + dt * (s * -6.0f), -60.0f, 0.0f);
    Apply(secondArm, secondArmRotation);
    armShaftRotation = std::clamp(armShaftRotation + dt * (s * 5.2f), 0.0f, 52.0f);
    Apply(armShaft, armShaftRotation);
    // The rate comes from the angle before this step: at speed 1 the holder takes 5 s from 0 to
    // -7.5, then about 2.1 s for the last 2 degrees.
    float k = armShaftHolderRotation > -7.5f ? 1.5f : 0.95f;
    armShaftHolderRotation = std::clamp(armShaftHolderRotation - dt * (k * s), -9.5f, 0.0f);
    Apply(armShaftHolder, armShaftHolderRotation);
  }
  // On the way back the rod's angle sets the holder's rate. At speed 1 the rod takes about 4.6 s
  // from 37 to 13 and 2.5 s from 13 to 0, which gives the holder 4.6 + 5 = 9.6 degrees, enough to
  // return from -9.5 to 0.
  if (hingeInput.x <= -0.7f) {
    secondArmRotation = std::clamp(secondArmRotation + dt * (s * 6.0f), -60.0f, 0.0f);
    Apply(secondArm, secondArmRotation);
    armShaftRotation = std::clamp(armShaftRotation + dt * (s * -5.2f), 0.0f, 52.0f);
    Apply(armShaft, armShaftRotation);
    // The holder follows the rod just moved; exactly 13, or 37 and beyond, holds it still.
    if (armShaftRotation > 13.0f && armShaftRotation < 37.0f)
      armShaftHolderRotation += dt * s;
    else if (armShaftRotation < 13.0f)
      armShaftHolderRotation += dt * (2.0f * s);
    armShaftHolderRotation = std::clamp(armShaftHolderRotation, -9.5f, 0.0f);
    Apply(armShaftHolder, armShaftHolderRotation);
  }

  // Bucket. The rod rate is picked by the bucket angle just computed: index 1 while the bucket
  // is above -47.5, index 0 from -47.5 down.
  static constexpr std::array<float, 2> kRodRate{20.925f, 16.275f};
  // The rates fit the ranges, so change them together. At speed 1 each half of the bucket's 95
  // degrees takes 47.5 / 19 = 2.5 s; the rod gains 2.5 * 16.275 + 2.5 * 20.925 = 93, from 7 to
  // 100, and the holder 2.5 * 1.2 = 3 in the second half.
  if (hingeInput.y >= 0.7f) {
    bucketRotation = std::clamp(bucketRotation + dt * (s * -19.0f), -95.0f, 0.0f);
    Apply(bucket, bucketRotation);
    float r = kRodRate[bucketRotation > -47.5f ? 1 : 0];
    bucketShafitRotation = std::clamp(bucketShafitRotation + dt * (r * s), 7.0f, 100.0f);
    Apply(bucketShafit, bucketShafitRotation);
    if (bucketRotation < -47.5f) bucketHolderRotation += dt * (s * 1.2f);
    bucketHolderRotation = std::clamp(bucketHolderRotation, 0.0f, 3.0f);
    Apply(bucketHolder, bucketHolderRotation);
  }
  if (hingeInput.y <= -0.7f) {
    bucketRotation = std::clamp(bucketRotation + dt * (s * 19.0f), -95.0f, 0.0f);
    Apply(bucket, bucketRotation);
    float r = kRodRate[bucketRotation > -47.5f ? 1 : 0];
    bucketShafitRotation = std::clamp(bucketShafitRotation - dt * (r * s), 7.0f, 100.0f);
    Apply(bucketShafit, bucketShafitRotation);
    // Tested after the bucket has moved, so the holder goes back only while the bucket is still
    // below -47.5.
    if (bucketRotation < -47.5f) bucketHolderRotation += dt * (s * -1.2f);
    bucketHolderRotation = std::clamp(bucketHolderRotation, 0.0f, 3.0f);
    Apply(bucketHolder, bucketHolderRotation);
  }

  // Order matters for the shared source: when the boom started the loop and is released with the
  // stick still held, BaseAudio puts on the stop clip and HingeAudio restarts the loop in the same
  // step.
  BaseAudio();
  HingeAudio();
}

// The start of both sound rules: an input at or beyond 0.7 starts the motor loop unless the
// source already plays it. True when this call switched the source to the loop.
bool ExcivtorControllar::StartMotor(const glm::vec3& input) {
  // Comparing the clip keeps a held button from restarting the loop every step. It also gives
  // false when the other input pair started the motor, so only the starting pair's flag is set.
  if (!(SoundInput(input.x) || SoundInput(input.y)) || audioSource->clip == armRotateClip) return false;
  audioSource->loop = true;
  audioSource->clip = Checked(armRotateClip);
  audioSource->Play();
  return true;
}

// The stop sound, played once over whatever the source was playing.
void ExcivtorControllar::PlayStop() {
  audioSource->loop = false;
  audioSource->Pause();
  audioSource->clip = Checked(endClip);
  audioSource->Play();
}

void ExcivtorControllar::BaseAudio() {
  // The end flag means that the base pair started the motor and still owes a stop sound; without
  // it every idle step would play the stop again.
  if (StartMotor(baseInput)) end = true;
  // Zero within the platform's vector tolerance (squared length below 1e-10).
  if (glm::dot(baseInput, baseInput) < 9.99999944e-11f && end) {
    PlayStop();
    end = false;
  }
}

void ExcivtorControllar::HingeAudio() {
  // The pause flag does for the hinge pair what end does for the base pair.
  if (StartMotor(hingeInput)) pause = true;
  // Only the stick input is tested here, so a bucket-only motion stops in the step it starts.
  if (hingeInput.x == 0.0f && pause) {
    audioSource->clip = nullptr;
    PlayStop();
    pause = false;
  }
}

// Both swing directions share x, so the last event wins: releasing right while left is still held
// sets 0 and stops the swing.
void ExcivtorControllar::rightBtnTrue() { baseInput.x = 1.0f; }
void ExcivtorControllar::rightBtnFalse() { baseInput.x = 0.0f; }
void ExcivtorControllar::leftBtnTrue() { baseInput.x = -1.0f; }
void ExcivtorControllar::lefttBtnFalse() { baseInput.x = 0.0f; }
// Only thresholds are tested on y, so 5 lifts the boom at the same rate as 1 would.
void ExcivtorControllar::upBtnTrue() { baseInput.y = 5.0f; }
void ExcivtorControllar::upBtnFalse() { baseInput.y = 0.0f; }
void ExcivtorControllar::downBtnTrue() { baseInput.y = -1.0f; }
void ExcivtorControllar::downBtnFalse() { baseInput.y = 0.0f; }
// Positive x takes the stick toward -60 and positive y the bucket toward -95; negative values
// bring them back toward 0.
void ExcivtorControllar::stickOutBtnTrue() { hingeInput.x = 1.0f; }
void ExcivtorControllar::stickInBtnTrue() { hingeInput.x = -1.0f; }
void ExcivtorControllar::stickBtnFalse() { hingeInput.x = 0.0f; }
void ExcivtorControllar::bucketCurlBtnTrue() { hingeInput.y = 1.0f; }
void ExcivtorControllar::bucketOpenBtnTrue() { hingeInput.y = -1.0f; }
void ExcivtorControllar::bucketBtnFalse() { hingeInput.y = 0.0f; }

engine::Routine ExcivtorControllar::FinalLoad() {
  // Whichever limit is met first ends the loop. From the defaults 38 and -2.5 it makes 8 passes,
  // ending at scale 22 and patch position -0.5. Both values are members, so a later run continues
  // from them.
  while (hexagoneScale > 22.0f && patchPos < 0.0f) {
    hexagoneScale -= 2.0f;
    patchPos += 0.25f;
    glm::vec3 scale = _hexagon->localScale();
    _hexagon->SetLocalScale(glm::vec3(scale.x, hexagoneScale, scale.z));
    glm::vec3 position = dumperPatch->localPosition();
    dumperPatch->SetLocalPosition(glm::vec3(position.x, position.y, patchPos));
    co_await engine::WaitForSeconds(0.05);
  }
  co_await engine::WaitForSeconds(2.5);
  audioSource->Pause();
}

void ExcivtorControllar::StartFinalLoad() { StartCoroutine("FinalLoad", FinalLoad()); }

}  // namespace game

namespace game {

// The two routines are registered through their Start wrappers, which pass the Routine to
// StartCoroutine. Being a friend gives this function access to the private fields.
void RegisterExcivtorControllar(engine::reflect::Registry& r) {
  using C = ExcivtorControllar;
  r.Component<C>("ExcivtorControllar")
      .Field("mainBody", &C::mainBody)
      .Field("firstArm", &C::firstArm)
      .Field("firstArmShaftHolder", &C::firstArmShaftHolder)
      .Field("secondArm", &C::secondArm)
      .Field("armShaft", &C::armShaft)
      .Field("armShaftHolder", &C::armShaftHolder)
      .Field("bucket", &C::bucket)
      .Field("bucketShafit", &C::bucketShafit)
      .Field("bucketHolder", &C::bucketHolder)
      .Field("audioSource", &C::audioSource)
      .Field("armRotateClip", &C::armRotateClip)
      .Field("endClip", &C::endClip)
      .Field("end", &C::end)
      .Field("firstArmRotation", &C::firstArmRotation)
      .Field("firstArmShaftHolderRotation", &C::firstArmShaftHolderRotation)
      .Field("secondArmRotation", &C::secondArmRotation)
      .Field("armShaftRotation", &C::armShaftRotation)
      .Field("armShaftHolderRotation", &C::armShaftHolderRotation)
      .Field("bucketRotation", &C::bucketRotation)
      .Field("bucketShafitRotation", &C::bucketShafitRotation)
      .Field("bucketHolderRotation", &C::bucketHolderRotation)
      .Field("baseInput", &C::baseInput)
      .Field("hingeInput", &C::hingeInput)
      .Field("dumperPatch", &C::dumperPatch)
      .Field("_hexagon", &C::_hexagon)
      .Field("speed", &C::speed)
      .StaticField("instance", &C::instance)
      .Field("hexagoneScale", &C::hexagoneScale)
      .Field("patchPos", &C::patchPos)
      .Field("pause", &C::pause)
      .Method("rightBtnTrue", &C::rightBtnTrue)
      .Method("rightBtnFalse", &C::rightBtnFalse)
      .Method("leftBtnTrue", &C::leftBtnTrue)
      .Method("lefttBtnFalse", &C::lefttBtnFalse)
      .Method("upBtnTrue", &C::upBtnTrue)
      .Method("upBtnFalse", &C::upBtnFalse)
      .Method("downBtnTrue", &C::downBtnTrue)
      .Method("downBtnFalse", &C::downBtnFalse)
      .Method("stickOutBtnTrue", &C::stickOutBtnTrue)
      .Method("stickInBtnTrue", &C::stickInBtnTrue)
      .Method("stickBtnFalse", &C::stickBtnFalse)
      .Method("bucketCurlBtnTrue", &C::bucketCurlBtnTrue)
      .Method("bucketOpenBtnTrue", &C::bucketOpenBtnTrue)
      .Method("bucketBtnFalse", &C::bucketBtnFalse)
      .Method("openbusket", &C::openbusket)
      .Method("pick2_Call", &C::StartPick2_Call)
      .Method("FinalLoad", &C::StartFinalLoad);
}

}  // namespace game

// ---- loading points and the hand-over to the dump truck ------------------------------------------

namespace game {

void ExcivtorControllar::OnTriggerEnter(engine::Collider& other) {
  // By the object's name, not its tag; other contacts (the ground) reach nothing.
  const std::string& name = other.gameObject().name();
  if (name == "pick") {
    // Elements are picked by index, so the order of scene_lvl_4 must match the numbers used in
    // this file.
    auto& lvl4 = Gamemanager::instance->scene_lvl_4;
    engine::At(lvl4, 2)->SetActive(true);
    engine::At(lvl4, 3)->SetActive(true);
    engine::At(lvl4, 9)->SetActive(false);
    engine::GameObject::Destroy(engine::Ref<engine::GameObject>(&other.gameObject()));
  }
  if (name == "pick2") {
    auto& lvl4 = Gamemanager::instance->scene_lvl_4;
    // Only makes element 8 usable; the hand-over waits for openbusket or a start of pick2_Call by
    // name.
    engine::At(lvl4, 8)->GetComponent<engine::Animator>()->SetEnabled(true);
    engine::At(lvl4, 8)->GetComponent<engine::Button>()->interactable = true;
    engine::GameObject::Destroy(engine::Ref<engine::GameObject>(&other.gameObject()));
  }
}

void ExcivtorControllar::openbusket() {
  auto& gm = *Gamemanager::instance;
  engine::At(gm.scene_lvl_4, 1)->SetActive(true);
  engine::At(gm.scene_lvl_4, 4)->SetActive(true);
  engine::At(gm.scene_lvl_4, 6)->SetActive(true);
  gm.cranecontrol->SetActive(false);
  engine::At(gm.scene_lvl_4, 7)->GetComponent<engine::Animator>()->SetEnabled(true);
  StartCoroutine("pick2_Call", pick2_Call());
}

// Counted from its start, the panel covers the view at 4 s, the swap happens at 4.5 s, the panel
// lifts at 5 s and the leftovers go at 5.5 s. Element 4, shown by openbusket, is hidden only at
// the end.
engine::Routine ExcivtorControllar::pick2_Call() {
  co_await engine::WaitForSeconds(4);

  Gamemanager::instance->blk_pnl->SetActive(true);
  co_await engine::WaitForSeconds(0.5);

  // The truck takes over: the fade hides the cut to its camera.
  {
    // The reference lives in this block only, so none is held across a wait; each later stage
    // reads Gamemanager::instance again.
    auto& gm = *Gamemanager::instance;
    engine::At(gm.scene_lvl_4, 7)->SetActive(false);
    gm.Dumper->SetActive(true);
    gm.playerbtns->SetActive(true);
    gm.rcccam->SetActive(true);
    gm.rcccam->GetComponent<engine::vehicle::FollowCamera>()->SetDistanceHeight(12.3f, 4.0f);
  }
  co_await engine::WaitForSeconds(0.5);

  Gamemanager::instance->blk_pnl->SetActive(false);
  Gamemanager::instance->Start_engine->SetActive(true);
  co_await engine::WaitForSeconds(0.5);

  engine::At(Gamemanager::instance->scene_lvl_4, 0)->SetActive(false);
  engine::At(Gamemanager::instance->scene_lvl_4, 4)->SetActive(false);
}

// Runs the hand-over without the object changes that openbusket makes first.
void ExcivtorControllar::StartPick2_Call() { StartCoroutine("pick2_Call", pick2_Call()); }

}  // namespace game
