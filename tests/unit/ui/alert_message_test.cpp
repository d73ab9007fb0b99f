// The alert dialog in a small scene built in code: its three forms, the panel sizing, close on
// tap and the auto-hide routine over frames.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/text_metrics.h"
#include "ui/AlertMessage.h"

namespace {

using engine::Ref;
using game::AlertMessage;

// Counts how often the object it sits on is switched on.
class EnableProbe : public engine::Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// Sixty frames make one second of game time at normal time scale; the frame counts in the tests
// below rest on this.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kFontSize = 20.0f;  // fixed metrics: 10 units a character, 24 a line

// Owns a world and references to the dialog's parts, which Build fills in while the constructor
// runs. The build callback captures this, so a scene has to stay where it was constructed.
struct DialogScene {
  engine::World world;
  Ref<AlertMessage> alert;
  Ref<engine::GameObject> panel, titleBar;
  Ref<engine::RectTransform> canvas, box;
  Ref<engine::Text> title, message;
  Ref<engine::Button> yes, no, ok;
  Ref<EnableProbe> panelProbe;

  explicit DialogScene(int padding = 20) {
    world.device().screenWidth = 1000;  // the screen of the canvas' reference, so its width is 1000
    world.device().screenHeight = 600;
    world.SetBuildList({{"Dialogs", [this, padding](engine::World& w) { Build(w, padding); }}});
    world.Launch();
    // One frame runs before a test begins, so the dialog is already enabled and has registered its
    // close on tap.
    world.Tick(kFrame);
  }

  void Build(engine::World& w, int padding) {
    auto canvasObject = w.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>()->referenceResolution = {1000.0f, 600.0f};
    canvas = canvasObject->AddComponent<engine::RectTransform>();

    auto dialog = w.CreateObject("AlertDialog", canvasObject.get());
    dialog->AddComponent<engine::RectTransform>();
    // The dialog component sits on the panel's parent, not on the panel, so hiding the panel does
    // not switch off the object whose routine times the hiding.
    alert = dialog->AddComponent<AlertMessage>();

    panel = w.CreateObject("AlertPanel", dialog.get());
    panel->AddComponent<engine::RectTransform>();
    panelProbe = panel->AddComponent<EnableProbe>();
    auto boxObject = w.CreateObject("DialogueBox", panel.get());
    box = boxObject->AddComponent<engine::RectTransform>();

    titleBar = w.CreateObject("TitleBar", boxObject.get());
    titleBar->AddComponent<engine::RectTransform>();
    auto titleObject = w.CreateObject("Title", titleBar.get());
    titleObject->AddComponent<engine::RectTransform>();
    title = titleObject->AddComponent<engine::Text>();

    // The message fills the box less a margin of 20 on each side.
    auto messageObject = w.CreateObject("Message", boxObject.get());
    auto messageRect = messageObject->AddComponent<engine::RectTransform>();
    messageRect->anchorMin = {0.0f, 0.0f};
    messageRect->anchorMax = {1.0f, 1.0f};
    // With the anchors stretched over the box, the width is the box's width minus 40: a box of 800
    // gives a message of 760.
    messageRect->sizeDelta = {-40.0f, 0.0f};
    message = messageObject->AddComponent<engine::Text>();
    message->fontSize = kFontSize;
    // Wrap and truncate start out opposite to what the height test expects, so that test proves
    // ShowAlert_Ok sets them.
    message->wrap = false;
    message->truncate = true;

    // No listener is added here, so a press in a test works only through what the dialog hooks up
    // itself.
    auto button = [&](const char* name) {
      auto object = w.CreateObject(name, boxObject.get());
      object->AddComponent<engine::RectTransform>();
      return object->AddComponent<engine::Button>();
    };
    yes = button("Yes");
    no = button("No");
    ok = button("OK");

    alert->alertPanel = panel;
    alert->titleText = title;
    alert->dialogueBoxRect = box;
    alert->messageText = message;
    alert->paddingPercentageHorizontal = padding;
    alert->yesButton = yes;
    alert->noButton = no;
    alert->okayButton = ok;
    alert->canvasRect = canvas;
    // The panel starts hidden, and switching it off inside the build leaves the probe at zero; the
    // test for zero time counts on this when it expects exactly one enable.
    panel->SetActive(false);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(kFrame);
  }
  bool shown() const { return panel->activeSelf(); }
  // The click goes straight to the panel object, with no screen position involved.
  void Tap() { engine::PointerClick(*panel); }
};

TEST(AlertMessage, TitleBarShowsForAnyTitleButAnEmptyOne) {
  struct Case {
    std::string title;
    bool barShown;
  };
  // A single space counts as a title; only the empty string hides the bar. The title text is
  // written in either case.
  for (const Case& c : {Case{"", false}, Case{" ", true}, Case{"Notice", true}}) {
    DialogScene scene;
    scene.alert->ShowAlert_Ok(c.title, "Message");
    EXPECT_EQ(scene.titleBar->activeSelf(), c.barShown) << "title '" << c.title << "'";
    EXPECT_EQ(scene.title->text, c.title);
    EXPECT_EQ(scene.message->text, "Message");
  }
}

TEST(AlertMessage, BoxTakesTheCanvasWidthLessThePaddingShare) {
  struct Case {
    int padding;
    float width;
  };
  // The width is 1000 * (100 - padding) / 100, so 33 gives 670 and 100 leaves nothing.
  for (const Case& c : {Case{0, 1000.0f}, Case{20, 800.0f}, Case{33, 670.0f}, Case{100, 0.0f}}) {
    DialogScene scene(c.padding);
    scene.alert->ShowAlert_Ok("T", "Short");
    EXPECT_FLOAT_EQ(scene.box->sizeDelta.x, c.width) << "padding " << c.padding;
  }
}

TEST(AlertMessage, BoxHeightIsTheMessageWrappedAtTheNewWidth) {
  DialogScene scene;
  // 60 words of 5 characters: 600 units in one line, so at the box's starting width it would be
  // far taller than at the final message width of 800 - 40.
  std::string text;
  for (int i = 0; i < 60; ++i) text += "word ";
  scene.alert->ShowAlert_Ok("T", text);

  EXPECT_TRUE(scene.message->wrap);
  EXPECT_FALSE(scene.message->truncate);
  // The text has 300 characters, 3000 units at 10 each, so it cannot fit one line of 760. The
  // expected height is measured independently at that final width; a box that took its height
  // before its new width would not match.
  float expected = scene.world.textMetrics().PreferredHeight(text, kFontSize, 760.0f, true);
  EXPECT_FLOAT_EQ(scene.box->sizeDelta.y, expected);
  EXPECT_FLOAT_EQ(scene.message->preferredHeight(), expected);
  EXPECT_GT(expected, 24.0f);  // it did wrap
}

TEST(AlertMessage, EachFormShowsOnlyItsButtons) {
  DialogScene scene;
  // Digits stand for yes, no and OK in that order. The three forms run on one scene, so each must
  // also switch off the buttons its predecessor left on.
  auto buttons = [&] {
    return std::to_string(scene.yes->gameObject().activeSelf()) + std::to_string(scene.no->gameObject().activeSelf()) +
           std::to_string(scene.ok->gameObject().activeSelf());
  };
  scene.alert->ShowAlert_Ok("T", "M");
  EXPECT_EQ(buttons(), "001");
  scene.alert->ShowAlert_YesNo("T", "M", nullptr, nullptr);
  EXPECT_EQ(buttons(), "110");
  scene.alert->ShowAlert_AutoHide("T", "M", 5.0f);
  EXPECT_EQ(buttons(), "000");
}

TEST(AlertMessage, YesAndNoRunTheirCallbackThenHide) {
  DialogScene scene;
  int yesRuns = 0, noRuns = 0;
  scene.alert->ShowAlert_YesNo(
      "Quit?", "Really?", [&] { ++yesRuns; }, [&] { ++noRuns; });
  ASSERT_TRUE(scene.shown());
  scene.yes->Press();
  EXPECT_EQ(yesRuns, 1);
  EXPECT_EQ(noRuns, 0);
  EXPECT_FALSE(scene.shown());

  // The callbacks stay stored: a press without a new dialog runs them again.
  scene.alert->OnClick_NoButton();
  EXPECT_EQ(noRuns, 1);

  // A later Yes/No dialog replaces them; one without callbacks only hides.
  scene.alert->ShowAlert_YesNo("T", "M");
  scene.yes->Press();
  EXPECT_EQ(yesRuns, 1);
  EXPECT_FALSE(scene.shown());
}

TEST(AlertMessage, OkButtonHides) {
  DialogScene scene;
  scene.alert->ShowAlert_Ok("T", "M");
  scene.ok->Press();
  EXPECT_FALSE(scene.shown());
}

TEST(AlertMessage, TappingADialogThatWaitsForThePlayerDoesNothing) {
  DialogScene scene;
  scene.alert->ShowAlert_Ok("T", "M");
  // The trigger component that closes on tap is removed at the end of a frame, so the tap has to
  // come after one.
  scene.Frames(1);
  scene.Tap();
  EXPECT_TRUE(scene.shown());

  scene.alert->ShowAlert_YesNo("T", "M", nullptr, nullptr);
  scene.Frames(1);
  scene.Tap();
  EXPECT_TRUE(scene.shown());
}

TEST(AlertMessage, AutoHideHidesAfterItsTimeOfGameTime) {
  DialogScene scene;
  scene.alert->ShowAlert_AutoHide("T", "M", 1.0f);
  EXPECT_TRUE(scene.shown());
  // 55 frames are about 0.92 s and 65 about 1.08 s. The margin on both sides of 1 s keeps the test
  // independent of the exact frame in which the routine ends.
  scene.Frames(55);
  EXPECT_TRUE(scene.shown());
  scene.Frames(10);
  EXPECT_FALSE(scene.shown());
  EXPECT_EQ(scene.alert->RunningRoutines("ShowAndHideAlert"), 0u);
}

TEST(AlertMessage, AutoHideWithNoTimeShowsAndHidesInTheSameStep) {
  for (float time : {0.0f, -1.0f}) {
    DialogScene scene;
    scene.alert->ShowAlert_AutoHide("T", "M", time);
    // The probe tells a panel that was shown and hidden at once from one that was never shown. No
    // frame runs in between, and the box still gets its size.
    EXPECT_EQ(scene.panelProbe->enables, 1) << time;
    EXPECT_FALSE(scene.shown()) << time;
    EXPECT_FLOAT_EQ(scene.box->sizeDelta.x, 800.0f);
  }
}

TEST(AlertMessage, AutoHideStaysWhileGameTimeIsStoppedUntilTapped) {
  DialogScene scene;
  scene.world.SetTimeScale(0.0f);
  scene.alert->ShowAlert_AutoHide("T", "M", 0.5f);
  // Two seconds' worth of frames against a time of 0.5 s: with the scale at 0 the routine makes no
  // progress, while a tap needs no game time.
  scene.Frames(120);
  EXPECT_TRUE(scene.shown());
  scene.Tap();
  EXPECT_FALSE(scene.shown());
}

TEST(AlertMessage, TappingAnAutoHideDialogHidesAtOnceAndTheRoutineRunsOut) {
  DialogScene scene;
  scene.alert->ShowAlert_AutoHide("T", "M", 1.0f);
  scene.Frames(1);
  scene.Tap();
  EXPECT_FALSE(scene.shown());
  // The tap hides the panel but does not stop the routine. It runs on to its end after 1 s, and 71
  // frames (about 1.18 s) are enough to see it finish without bringing the panel back.
  EXPECT_EQ(scene.alert->RunningRoutines("ShowAndHideAlert"), 1u);
  scene.Frames(70);
  EXPECT_FALSE(scene.shown());
  EXPECT_EQ(scene.alert->RunningRoutines("ShowAndHideAlert"), 0u);
}

TEST(AlertMessage, ASecondAutoHideCountsFromZero) {
  DialogScene scene;
  scene.alert->ShowAlert_AutoHide("First", "M", 1.0f);
  scene.Frames(30);
  scene.alert->ShowAlert_AutoHide("Second", "M", 1.0f);
  // One routine, not two: the second call replaces the first. Otherwise the first would hide the
  // new dialog at 1 s, before the check at 75 frames.
  EXPECT_EQ(scene.alert->RunningRoutines("ShowAndHideAlert"), 1u);
  scene.Frames(45);  // 1.25 s after the first call
  EXPECT_TRUE(scene.shown());
  EXPECT_EQ(scene.title->text, "Second");
  // 45 + 20 frames after the second call are about 1.08 s, just past its own second.
  scene.Frames(20);
  EXPECT_FALSE(scene.shown());
}

TEST(AlertMessage, ADialogThatWaitsEndsAnAutoHideWithoutBeingHidden) {
  DialogScene scene;
  scene.alert->ShowAlert_AutoHide("T", "M", 0.5f);
  scene.Frames(5);
  scene.alert->ShowAlert_Ok("Ok", "Stays");
  scene.Frames(2);
  // The routine ends within two frames, long before its 0.5 s are up, and it must leave the panel
  // alone because the panel now belongs to the OK dialog.
  EXPECT_EQ(scene.alert->RunningRoutines("ShowAndHideAlert"), 0u);
  scene.Frames(60);
  EXPECT_TRUE(scene.shown());
  EXPECT_EQ(scene.title->text, "Ok");
}

TEST(AlertMessage, AnAutoHideOverAWaitingDialogHidesOnTime) {
  DialogScene scene;
  scene.alert->ShowAlert_Ok("Ok", "M");
  scene.Frames(1);
  scene.alert->ShowAlert_AutoHide("Auto", "M", 0.5f);
  EXPECT_FALSE(scene.ok->gameObject().activeSelf());
  // 40 frames are about 0.67 s, past the 0.5 s asked for; the earlier OK dialog does not keep the
  // panel open.
  scene.Frames(40);
  EXPECT_FALSE(scene.shown());
}

TEST(AlertMessage, AnAutoHideRightAfterAnOkDialogStillClosesOnTap) {
  DialogScene scene;
  // The OK dialog removes the panel's trigger; it is only gone once the frame ends.
  scene.alert->ShowAlert_Ok("Ok", "M");
  scene.alert->ShowAlert_AutoHide("Auto", "M", 5.0f);
  // This tap comes while the old trigger is still waiting to be removed, and the one further down
  // comes after a frame has removed it. The new registration has to work in both cases.
  scene.Tap();
  EXPECT_FALSE(scene.shown());

  scene.alert->ShowAlert_Ok("Ok", "M");
  scene.alert->ShowAlert_AutoHide("Auto", "M", 5.0f);
  scene.Frames(1);
  scene.Tap();
  EXPECT_FALSE(scene.shown());
}

// Close on tap lives in the panel's trigger component: each registration appends an entry,
// a dialog that waits for the player removes the component, and so does disabling the dialog.
TEST(AlertMessage, CloseOnTapEntriesFollowRegistrations) {
  DialogScene scene;
  auto entries = [&]() -> int {
    auto triggers = scene.panel->GetComponents<engine::EventTrigger>();
    // -1 keeps "no component" apart from a component with no entries, which would give 0.
    if (triggers.empty()) return -1;  // no trigger component at all
    EXPECT_EQ(triggers.size(), 1u);
    int clicks = 0;
    for (auto& entry : triggers.front()->triggers) clicks += entry.eventID == engine::EventTriggerType::PointerClick;
    EXPECT_EQ(static_cast<std::size_t>(clicks), triggers.front()->triggers.size());
    return clicks;
  };
  EXPECT_EQ(entries(), 1) << "registered when the dialog became enabled";
  scene.alert->ShowAlert_AutoHide("T", "M", 5.0f);
  EXPECT_EQ(entries(), 2) << "entries are not tested for duplicates";
  scene.alert->ShowAlert_Ok("T", "M");
  scene.Frames(1);
  EXPECT_EQ(entries(), -1);

  scene.alert->ShowAlert_AutoHide("T", "M", 5.0f);
  scene.Frames(1);
  // The count is back to 1 and not 3, because the removed component took its old entries with it.
  EXPECT_EQ(entries(), 1);
  // Disabling happens while the auto-hide has most of its 5 s left, so the panel stays up and the
  // tap after it has something to fail to close.
  scene.alert->SetEnabled(false);
  scene.Frames(1);
  EXPECT_EQ(entries(), -1);
  scene.Tap();
  EXPECT_TRUE(scene.shown()) << "a disabled dialog does not close on tap";
  scene.alert->SetEnabled(true);
  scene.Frames(1);
  EXPECT_EQ(entries(), 1);
  scene.Tap();
  EXPECT_FALSE(scene.shown());
}

TEST(AlertMessage, OnlyTheFirstDialogLives) {
  DialogScene scene;
  auto second = scene.world.CreateObject("SecondDialog");
  second->AddComponent<AlertMessage>();
  scene.Frames(1);
  // The reference turns false once its object is destroyed. The duplicate removes its whole object
  // and leaves Instance pointing at the first dialog.
  EXPECT_FALSE(second);
  EXPECT_EQ(AlertMessage::Instance, scene.alert);
}

TEST(AlertMessage, AMissingReferenceIsANullReferenceError) {
  DialogScene scene;
  scene.alert->titleText = nullptr;
  // The error reaches the caller directly, since ShowAlert_Ok is called from the test and not from
  // within a frame.
  EXPECT_THROW(scene.alert->ShowAlert_Ok("T", "M"), engine::NullReferenceError);
}

}  // namespace
