// The engine's own components under the names scenes and scenarios use for them.
#include "audio.h"
#include "effects.h"
#include "physics.h"
#include "reflect.h"
#include "renderer.h"
#include "rigging.h"
#include "transform.h"
#include "widgets.h"

namespace engine::reflect {

void RegisterEngineComponents(Registry& r) {
  r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                    {"UpperCenter", 1},
                                    {"UpperRight", 2},
                                    {"MiddleLeft", 3},
                                    {"MiddleCenter", 4},
                                    {"MiddleRight", 5},
                                    {"LowerLeft", 6},
                                    {"LowerCenter", 7},
                                    {"LowerRight", 8}});
  r.Enum<EventTriggerType>(
      "EventTriggerType",
      {{"PointerClick", 0}, {"PointerDown", 1}, {"PointerUp", 2}, {"PointerEnter", 3}, {"PointerExit", 4}});
  r.Enum<Primitive>("Primitive", {{"Box", 0}, {"Cylinder", 1}, {"Sphere", 2}, {"Plane", 3}, {"Cone", 4}, {"Wedge", 5}});
  r.Enum<Surface>("Surface", {{"Plain", 0},
                              {"Dirt", 1},
                              {"Grass", 2},
                              {"Asphalt", 3},
                              {"Road", 4},
                              {"Gravel", 5},
                              {"Concrete", 6},
                              {"Tread", 7},
                              {"Metal", 8}});
  r.Enum<ParticleStyle>("ParticleStyle", {{"Sparkle", 0}, {"Dust", 1}, {"Fireworks", 2}, {"Confetti", 3}});

  r.Component<Transform>("Transform")
      .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Method("SetActive", &Transform::SetObjectActive);
  r.Component<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
  r.Component<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("sortingOrder", &Canvas::sortingOrder);
  r.Component<Image>("Image")
      .Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .Field("raycastTarget", &Image::raycastTarget);
  r.Component<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("truncate", &Text::truncate);

  r.Component<Selectable>("Selectable").Field("interactable", &Selectable::interactable);
  r.Component<Button>("Button").Base<Selectable>().Field("onClick", &Button::onClick);
  // The range first: a scene's value is clamped to the range the scene gives, without raising
  // the change event while the scene loads.
  r.Component<Slider>("Slider")
      .Base<Selectable>()
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Property("value", &Slider::value, &Slider::SetValueWithoutNotify)
      .Field("onValueChanged", &Slider::onValueChanged);
  // The label first, so that the entry's text shows in it.
  r.Component<InputField>("InputField")
      .Base<Selectable>()
      .Field("textComponent", &InputField::textComponent)
      .Field("characterLimit", &InputField::characterLimit)
      .Property("text", &InputField::text, &InputField::SetText)
      .Field("onValueChanged", &InputField::onValueChanged);
  r.Record<EventTrigger::Entry>("EventTrigger.Entry")
      .Field("eventID", &EventTrigger::Entry::eventID)
      .Field("callback", &EventTrigger::Entry::callback);
  r.Component<EventTrigger>("EventTrigger").Field("triggers", &EventTrigger::triggers);

  r.Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Method("Play", &AudioSource::Play)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause)
      .Method("Stop", &AudioSource::Stop);
  r.Component<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Method("SetFloat", &Animator::SetFloat);
  r.Component<ParticleSystem>("ParticleSystem")
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("duration", &ParticleSystem::duration)
      .Field("style", &ParticleSystem::style)
      .Field("color", &ParticleSystem::color)
      .Field("count", &ParticleSystem::count)
      .Field("size", &ParticleSystem::size)
      .Field("radius", &ParticleSystem::radius)
      .Field("speed", &ParticleSystem::speed)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop);
  r.Component<MeshRenderer>("MeshRenderer")
      .Field("primitive", &MeshRenderer::primitive)
      .Field("size", &MeshRenderer::size)
      .Field("color", &MeshRenderer::color)
      .Field("surface", &MeshRenderer::surface);
  r.Component<Strut>("Strut")
      .Field("target", &Strut::target)
      .Field("restLength", &Strut::restLength)
      .Field("length", &Strut::length);
  r.Component<AnimatorPose>("AnimatorPose")
      .Field("animator", &AnimatorPose::animator)
      .Field("parameter", &AnimatorPose::parameter)
      .Field("duration", &AnimatorPose::duration)
      .Field("shift", &AnimatorPose::shift)
      .Field("turn", &AnimatorPose::turn)
      .Field("value", &AnimatorPose::value);
  r.Component<Camera>("Camera").Field("fieldOfView", &Camera::fieldOfView).Field("depth", &Camera::depth);

  r.Component<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("velocity", &Rigidbody::velocity)
      .Field("angularVelocity", &Rigidbody::angularVelocity);
  r.Component<Collider>("Collider").Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
  r.Component<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
  r.Component<SphereCollider>("SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius);
  r.Component<CapsuleCollider>("CapsuleCollider")
      .Base<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

}  // namespace engine::reflect
