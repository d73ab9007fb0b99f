// The music slider: restored from the store, saved in save mode, and read as an on/off switch
// by later scenes, also after its own scene has been left.
#include <optional>
#include <vector>

#include "game/shell/AudioSystem1.h"
#include "game/shell/AudioSystemSet.h"
#include "platform/engine/audio.h"
#include "platform/engine/widgets.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Builds a menu scene and a level scene in code, launches the menu, and compares slider, source
// volumes and stored values after chosen frames. SetUp only registers the scenes and the world
// fills them on load, so sceneValue, sliderMin, withSettings and the store must be set before
// Launch, and audio and musicSet are usable once their scene has loaded. The slider reaches the
// level through static state of AudioSystem1, which the base fixture clears in SetUp, so no test
// sees the slider of the one before.
class MusicTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The lambda holds the fixture, not copies of its fields, so each load reads the current
    // values, and going back to Mainmanu points audio at a new component.
    AddScene("Mainmanu", [this](engine::World& w) {
      if (!withSettings) return;
      auto settings = Make(w, "MusicSettings")->AddComponent<game::AudioSystem1>();
      // The slider sits on a settings panel that is closed at first.
      auto panel = Make(w, "SettingsPanel", {}, false);
      settings->Music = Make(w, "MusicSlider", panel)->AddComponent<engine::Slider>();
      settings->Music->minValue = sliderMin;
      settings->Music->SetValueWithoutNotify(sceneValue);
      settings->MusicClip = Make(w, "MenuMusic")->AddComponent<engine::AudioSource>();
      settings->btn = Make(w, "ButtonSound")->AddComponent<engine::AudioSource>();
      // 0.5 is neither silent nor full, so a start that leaves the sources alone can be told from
      // one that sets them to 0 or 1.
      settings->MusicClip->volume = 0.5f;
      settings->btn->volume = 0.5f;
      audio = settings;
    });
    AddScene("GamePlay", [this](engine::World& w) {
      auto set = Make(w, "Music")->AddComponent<game::AudioSystemSet>();
      set->MusicClip = Make(w, "LevelMusic")->AddComponent<engine::AudioSource>();
      for (int k = 0; k < 2; ++k) {
        auto source = Make(w, "Track" + std::to_string(k))->AddComponent<engine::AudioSource>();
        source->volume = 0.7f;
        set->MusicsClipS.push_back(source);
      }
      set->MusicClip->volume = 0.7f;
      musicSet = set;
    });
  }

  // Stands for an earlier session, so call it before Launch. With no saved value Music00 stays
  // absent, which is not the same as a stored 0.
  void Store(float music, std::optional<float> saved) {
    store().Set("Music", music);
    if (saved) store().Set("Music00", *saved);
  }
  float Volume(const Ref<engine::AudioSource>& s) const { return s->volume; }
  void GoToGamePlay() {
    world->LoadScene("GamePlay");
    Frames(2);
    ASSERT_EQ(scene(), "GamePlay");
  }

  float sceneValue = 0.6f;
  float sliderMin = 0.0f;
  bool withSettings = true;
  Ref<game::AudioSystem1> audio;
  Ref<game::AudioSystemSet> musicSet;
};

// "Music" only counts once "Music00" reads exactly 1.0.
TEST_F(MusicTest, StoredValueIsIgnoredUntilAVolumeHasBeenSaved) {
  for (std::optional<float> saved : {std::optional<float>{}, std::optional<float>{0.5f}, std::optional<float>{0.0f}}) {
    SCOPED_TRACE(saved.value_or(-1.0f));
    // The framework has already run SetUp, so each round first takes that world down and then
    // builds a fresh one with its own store. Skipping TearDown would overwrite the saved log sinks
    // before they were restored.
    TearDown();
    SetUp();
    Store(0.2f, saved);
    Launch();
    EXPECT_FLOAT_EQ(audio->Music->value(), 0.6f);
    EXPECT_FLOAT_EQ(Volume(audio->MusicClip), 1.0f);
    EXPECT_FLOAT_EQ(Volume(audio->btn), 1.0f);
    EXPECT_EQ(game::AudioSystem1::intts, audio);
  }
}

TEST_F(MusicTest, RestoredValuePlaysAtFullVolumeUntilSaveMode) {
  Store(0.3f, 1.0f);
  Launch();
  EXPECT_FLOAT_EQ(audio->Music->value(), 0.3f);
  Frames(3);
  EXPECT_FLOAT_EQ(Volume(audio->MusicClip), 1.0f);
  EXPECT_FLOAT_EQ(Volume(audio->btn), 1.0f);
  audio->Button(1);
  Frames(1);
  EXPECT_FLOAT_EQ(Volume(audio->MusicClip), 0.3f);
  EXPECT_FLOAT_EQ(Volume(audio->btn), 1.0f);
}

TEST_F(MusicTest, SaveModeStoresTheSliderEveryFrame) {
  Launch();
  EXPECT_FALSE(engine::Prefs::HasKey("Music"));
  audio->Button(1);
  audio->Music->SetValue(0.45f);
  Frames(1);
  auto music = store().Get("Music");
  auto saved = store().Get("Music00");
  ASSERT_TRUE(music && std::holds_alternative<float>(*music));
  ASSERT_TRUE(saved && std::holds_alternative<float>(*saved));
  EXPECT_FLOAT_EQ(std::get<float>(*music), 0.45f);
  // Compared exactly, because a flag that is only close to 1.0 would not make the stored value
  // count.
  EXPECT_EQ(std::get<float>(*saved), 1.0f);

  // Off again: the slider moves but nothing is stored.
  audio->Button(0);
  audio->Music->SetValue(0.9f);
  Frames(2);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Music"), 0.45f);
  EXPECT_FLOAT_EQ(Volume(audio->MusicClip), 0.45f);
}

TEST_F(MusicTest, SliderAtZeroSilencesMusicAtOnceAndTheButtonSoundOnSave) {
  Launch();
  audio->Button(1);
  audio->Music->SetValue(0.0f);
  Frames(1);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Music", -1), 0.0f);
  EXPECT_FLOAT_EQ(Volume(audio->MusicClip), 0.0f);
  EXPECT_FLOAT_EQ(Volume(audio->btn), 1.0f);
  audio->settingsave();
  EXPECT_FLOAT_EQ(Volume(audio->btn), 0.0f);
  audio->Music->SetValue(0.2f);
  // No frame runs in between, so the save itself sets the volume, and 0.2 gives 1.0 because a
  // value above 0 simply means on.
  audio->settingsave();
  EXPECT_FLOAT_EQ(Volume(audio->btn), 1.0f);
}

TEST_F(MusicTest, StartWithTheSliderAtZeroSilencesBoth) {
  sceneValue = 0.0f;
  Launch();
  EXPECT_FLOAT_EQ(Volume(audio->MusicClip), 0.0f);
  EXPECT_FLOAT_EQ(Volume(audio->btn), 0.0f);
}

// The slider is an on/off switch for the settings' own sources: 0 silences, above 0 is full
// volume, and a value below 0 (a slider whose range allows it) leaves both as they were.
TEST_F(MusicTest, StartAndSaveTreatTheSliderAsOnOff) {
  struct Case {
    float slider;
    float volume;  // of both sources after start, and of the button sound after a save
  };
  for (const Case& c : {Case{-0.5f, 0.5f}, Case{0.0f, 0.0f}, Case{0.25f, 1.0f}}) {
    SCOPED_TRACE(c.slider);
    TearDown();
    SetUp();
    sliderMin = -1.0f;
    sceneValue = c.slider;
    Launch();
    EXPECT_FLOAT_EQ(audio->Music->value(), c.slider);
    EXPECT_FLOAT_EQ(Volume(audio->MusicClip), c.volume);
    EXPECT_FLOAT_EQ(Volume(audio->btn), c.volume);
    // Put back to 0.5 so that the save alone accounts for the result: 0.25 lifts it to 1.0, 0
    // silences it and -0.5 leaves it.
    audio->btn->volume = 0.5f;
    audio->settingsave();
    EXPECT_FLOAT_EQ(Volume(audio->btn), c.slider < 0.0f ? 0.5f : c.volume);
    // The streamed message is evaluated only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

// Later scenes read the slider as it was when the menu was left, not a dangling reference.
TEST_F(MusicTest, LaterScenesSeeTheSliderAsItWasLeft) {
  Launch();
  audio->Music->SetValue(0.0f);
  Frames(1);
  GoToGamePlay();
  EXPECT_FALSE(game::AudioSystem1::intts);
  EXPECT_TRUE(game::AudioSystem1::SliderIsZero());
  EXPECT_TRUE(musicSet->All_Misics);

  // Returning builds a new slider, whose 0.8 must replace the remembered 0 and turn All_Misics off
  // again.
  world->LoadScene("Mainmanu");
  Frames(2);
  audio->Music->SetValue(0.8f);
  Frames(1);
  GoToGamePlay();
  EXPECT_FLOAT_EQ(game::AudioSystem1::SliderValue(), 0.8f);
  EXPECT_FALSE(musicSet->All_Misics);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

class MusicSetTest : public MusicTest {
 protected:
  void LaunchIntoGamePlay() {
    Launch();
    GoToGamePlay();
  }
};

TEST_F(MusicSetTest, WithNoSettingsStartedTheSliderCountsAsOn) {
  Store(0.4f, 1.0f);
  withSettings = false;
  LaunchIntoGamePlay();
  EXPECT_FALSE(game::AudioSystem1::SliderIsZero());
  EXPECT_FALSE(musicSet->All_Misics);
}

TEST_F(MusicSetTest, SliderAboveZeroSetsOnlyTheMainSource) {
  Store(0.4f, 1.0f);
  // Start replaces this 0.5 with the stored 0.4, which is what the level's main source then gets,
  // while the tracks keep their 0.7.
  sceneValue = 0.5f;
  LaunchIntoGamePlay();
  EXPECT_FLOAT_EQ(Volume(musicSet->MusicClip), 0.4f);
  for (auto& source : musicSet->MusicsClipS) EXPECT_FLOAT_EQ(Volume(source), 0.7f);
}

TEST_F(MusicSetTest, SliderAtZeroSilencesTheOthersAndGivesTheFirstTheStoredVolume) {
  Store(0.4f, 1.0f);
  Launch();
  // Moved to 0 without save mode: the store still holds 0.4.
  audio->Music->SetValue(0.0f);
  Frames(1);
  GoToGamePlay();
  EXPECT_TRUE(musicSet->All_Misics);
  EXPECT_FLOAT_EQ(Volume(musicSet->MusicClip), 0.4f);
  EXPECT_FLOAT_EQ(Volume(musicSet->MusicsClipS[0]), 0.4f);
  EXPECT_FLOAT_EQ(Volume(musicSet->MusicsClipS[1]), 0.0f);
}

TEST_F(MusicSetTest, NothingSavedLeavesEverySourceAlone) {
  // The switch reads 0 and the flag is set, yet the volumes stay at 0.7 because the store holds no
  // saved volume.
  sceneValue = 0.0f;
  LaunchIntoGamePlay();
  EXPECT_TRUE(musicSet->All_Misics);
  EXPECT_FLOAT_EQ(Volume(musicSet->MusicClip), 0.7f);
  for (auto& source : musicSet->MusicsClipS) EXPECT_FLOAT_EQ(Volume(source), 0.7f);
}

}  // namespace
}  // namespace shelltest
