// The alert dialog: three forms over one panel, sized to its message.
#include "ui/AlertMessage.h"

#include <algorithm>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace game {

engine::Ref<AlertMessage> AlertMessage::Instance;

void AlertMessage::Awake() {
  if (Instance && Instance.get() != this) {
    engine::GameObject::Destroy(engine::Ref<engine::GameObject>(&gameObject()));
    return;
  }
  Instance = engine::Ref<AlertMessage>(this);
}

void AlertMessage::OnEnable() { RegisterCloseOnTap(); }

void AlertMessage::OnDisable() { UnregisterCloseOnTap(); }

void AlertMessage::Start() {
  engine::Ref<AlertMessage> self(this);
  yesButton->onClick.AddListener([self] { self->OnClick_YesButton(); });
  noButton->onClick.AddListener([self] { self->OnClick_NoButton(); });
  okayButton->onClick.AddListener([self] { self->HideAlert(); });
}

void AlertMessage::ShowAlert_Ok(std::string title, std::string message) {
  showAlertCalled = true;
  UnregisterCloseOnTap();
  SetUp(title, message, /*yesNo=*/false, /*ok=*/true);
  ShowAlertPanel();
}

void AlertMessage::ShowAlert_YesNo(std::string title, std::string message, std::function<void()> yes,
                                   std::function<void()> no) {
  showAlertCalled = true;
  UnregisterCloseOnTap();
  SetUp(title, message, /*yesNo=*/true, /*ok=*/false);
  Yes = std::move(yes);
  No = std::move(no);
  ShowAlertPanel();
}

void AlertMessage::ShowAlert_YesNo(std::string title, std::string message) {
  ShowAlert_YesNo(std::move(title), std::move(message), nullptr, nullptr);
}

void AlertMessage::ShowAlert_AutoHide(std::string title, std::string message, float maxDisplayTime) {
  showAlertCalled = false;
  RegisterCloseOnTap();
  SetUp(title, message, /*yesNo=*/false, /*ok=*/false);
  // A second call starts the count again from zero.
  StopCoroutine("ShowAndHideAlert");
  StartCoroutine("ShowAndHideAlert", ShowAndHideAlert(maxDisplayTime));
}

void AlertMessage::ShowAlert(std::string title, std::string message) {
  showAlertCalled = true;
  RegisterCloseOnTap();
  SetUp(title, message, /*yesNo=*/false, /*ok=*/false);
  ShowAlertPanel();
}

void AlertMessage::SetUp(const std::string& title, const std::string& message, bool yesNo, bool ok) {
  titleText->text = title;
  messageText->text = message;
  yesButton->gameObject().SetActive(yesNo);
  noButton->gameObject().SetActive(yesNo);
  okayButton->gameObject().SetActive(ok);
  // A blank title still shows the bar; only an empty one hides it.
  titleText->gameObject().parent()->SetActive(!title.empty());
}

void AlertMessage::HideAlert() {
  showAlertCalled = false;
  alertPanel->SetActive(false);
}

void AlertMessage::OnClick_YesButton() {
  // A copy: the callback may show another Yes/No dialog and replace the stored one.
  if (auto yes = Yes) yes();
  HideAlert();
}

void AlertMessage::OnClick_NoButton() {
  if (auto no = No) no();
  HideAlert();
}

void AlertMessage::ShowAlertPanel() {
  alertPanel->SetActive(true);
  messageText->wrap = true;
  messageText->truncate = false;
  // Twice: the second pass measures the message wrapped at the width the first pass gave the box.
  for (int pass = 0; pass < 2; ++pass) {
    float width = canvasRect->size().x;
    float w = width + width * (static_cast<float>(paddingPercentageHorizontal) / -100.0f);
    dialogueBoxRect->sizeDelta = glm::vec2(w, messageText->preferredHeight());
  }
}

engine::Routine AlertMessage::ShowAndHideAlert(float displayTime) {
  ShowAlertPanel();
  float elapsed = 0.0f;
  while (elapsed < displayTime && !showAlertCalled) {
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
  // A dialog that waits for the player took over: leave it on screen.
  if (!showAlertCalled) HideAlert();
}

engine::Ref<engine::EventTrigger> AlertMessage::PanelTrigger() {
  std::erase_if(removedTriggers_, [](const engine::Ref<engine::EventTrigger>& t) { return !t; });
  for (auto& found : alertPanel->GetComponents<engine::EventTrigger>())
    if (std::find(removedTriggers_.begin(), removedTriggers_.end(), found) == removedTriggers_.end()) return found;
  return {};
}

void AlertMessage::RegisterCloseOnTap() {
  auto trigger = PanelTrigger();
  if (!trigger) trigger = alertPanel->AddComponent<engine::EventTrigger>();
  trigger->triggers.push_back(HideOnClick());
  // A trigger removed earlier in this frame stays attached, ahead of the new one, until the
  // frame ends: it carries the entry too, so a tap before then still closes the dialog.
  for (auto& removed : removedTriggers_) removed->triggers.push_back(HideOnClick());
}

engine::EventTrigger::Entry AlertMessage::HideOnClick() {
  engine::EventTrigger::Entry entry;
  entry.eventID = engine::EventTriggerType::PointerClick;
  engine::Ref<AlertMessage> self(this);
  entry.callback.AddListener([self] { self->HideAlert(); });
  return entry;
}

void AlertMessage::UnregisterCloseOnTap() {
  auto trigger = PanelTrigger();
  for (auto& removed : removedTriggers_) removed->triggers.clear();
  if (!trigger) return;
  trigger->triggers.clear();
  engine::GameObject::Destroy(engine::Ref<engine::Component>(trigger));
  removedTriggers_.push_back(trigger);
}

void RegisterAlertMessage(engine::reflect::Registry& r) {
  r.Component<AlertMessage>("AlertMessage")
      .StaticField("Instance", &AlertMessage::Instance)
      .Field("alertPanel", &AlertMessage::alertPanel)
      .Field("titleText", &AlertMessage::titleText)
      .Field("dialogueBoxRect", &AlertMessage::dialogueBoxRect)
      .Field("messageText", &AlertMessage::messageText)
      .Field("paddingPercentageHorizontal", &AlertMessage::paddingPercentageHorizontal)
      .Field("yesButton", &AlertMessage::yesButton)
      .Field("noButton", &AlertMessage::noButton)
      .Field("okayButton", &AlertMessage::okayButton)
      .Field("showAlertCalled", &AlertMessage::showAlertCalled)
      .Field("canvasRect", &AlertMessage::canvasRect)
      .Method("ShowAlert_Ok", &AlertMessage::ShowAlert_Ok)
      .Method("ShowAlert_YesNo",
              static_cast<void (AlertMessage::*)(std::string, std::string)>(&AlertMessage::ShowAlert_YesNo))
      .Method("ShowAlert_AutoHide", &AlertMessage::ShowAlert_AutoHide)
      .Method("HideAlert", &AlertMessage::HideAlert)
      .Method("OnClick_YesButton", &AlertMessage::OnClick_YesButton)
      .Method("OnClick_NoButton", &AlertMessage::OnClick_NoButton);
}

}  // namespace game
