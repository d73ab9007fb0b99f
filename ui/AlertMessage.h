// The game's one alert dialog: an OK dialog, a Yes/No dialog with a callback per answer, and a
// dialog without buttons that hides itself after a time or when tapped. The box takes a share of
// the canvas width and grows in height to fit the message.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"
#include "platform/engine/widgets.h"

namespace game {

class AlertMessage : public engine::Component {
 public:
  // The one live dialog.
  static engine::Ref<AlertMessage> Instance;

  // Set in the scene.
  engine::Ref<engine::GameObject> alertPanel;  // the whole dialog, shown and hidden as one
  engine::Ref<engine::Text> titleText;         // its parent object is the title bar
  engine::Ref<engine::RectTransform> dialogueBoxRect;
  engine::Ref<engine::Text> messageText;
  int paddingPercentageHorizontal = 20;  // share of the canvas width left free, in percent
  std::function<void()> Yes;
  std::function<void()> No;
  engine::Ref<engine::Button> yesButton;
  engine::Ref<engine::Button> noButton;
  engine::Ref<engine::Button> okayButton;
  engine::Ref<engine::RectTransform> canvasRect;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void ShowAlert_Ok(std::string title, std::string message);
  void ShowAlert_YesNo(std::string title, std::string message, std::function<void()> yes, std::function<void()> no);
  // Without callbacks (as a scene binding or a scenario calls it): both answers only hide.
  void ShowAlert_YesNo(std::string title, std::string message);
  void ShowAlert_AutoHide(std::string title, std::string message, float maxDisplayTime);
  void HideAlert();
  void OnClick_YesButton();
  void OnClick_NoButton();

  // The auto-hide routine: shows the panel, then hides it after displayTime of game time unless a
  // dialog that waits for the player has taken over.
  engine::Routine ShowAndHideAlert(float displayTime);

 private:
  friend void RegisterAlertMessage(engine::reflect::Registry& r);

  // A dialog without buttons that the player closes by tapping it.
  void ShowAlert(std::string title, std::string message);
  void SetUp(const std::string& title, const std::string& message, bool yesNo, bool ok);
  void ShowAlertPanel();
  // The panel's trigger component that is not on its way out.
  engine::Ref<engine::EventTrigger> PanelTrigger();
  engine::EventTrigger::Entry HideOnClick();
  void RegisterCloseOnTap();
  void UnregisterCloseOnTap();

  bool showAlertCalled = false;  // a dialog that waits for the player is showing
  // Trigger components taken off the panel this frame: destroyed only when the frame ends.
  std::vector<engine::Ref<engine::EventTrigger>> removedTriggers_;
};

void RegisterAlertMessage(engine::reflect::Registry& r);

}  // namespace game
