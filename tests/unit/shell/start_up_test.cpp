// The road of scenes from launch to the main menu: scene order, waits and the kept object.
#include <string>

#include "game/shell/Loading.h"
#include "game/shell/PluginManager.h"
#include "game/shell/SceneLoad.h"
#include "game/shell/splash.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

class StartUpTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    AddScene("Start", [](engine::World& w) {
      Make(w, "Services")->AddComponent<game::PluginManager>();
      Make(w, "SceneLoad")->AddComponent<game::SceneLoad>();
    });
    AddScene("Splash", [](engine::World& w) { Make(w, "Splash")->AddComponent<game::splash>(); });
    AddScene("Loading", [this](engine::World& w) {
      auto loading = Make(w, "Loading")->AddComponent<game::Loading>();
      logo = loading->logopnl = Make(w, "LogoPanel");
      privacy = loading->privacypnl = Make(w, "PrivacyPanel", {}, false);
      busy = loading->lodingpnl = Make(w, "LoadingPanel", {}, false);
      controller = loading;
    });
    AddScene("Mainmanu", [](engine::World& w) { Make(w, "Menu"); });
  }

  bool Shown(const Ref<GameObject>& o) const { return o && o->activeInHierarchy(); }

  Ref<game::Loading> controller;
  Ref<GameObject> logo, privacy, busy;
};

TEST_F(StartUpTest, LaunchReachesTheMenuOnlyThroughTheAcceptButton) {
  store().Set("Profile", std::int32_t{1});
  Launch();
  EXPECT_EQ(scene(), "Splash");
  EXPECT_EQ(world->activeSceneIndex(), 1);
  // The splash resets the profile flag at every launch.
  Frames(1);
  EXPECT_EQ(engine::Prefs::GetInt("Profile", 7), 0);

  Seconds(1.9);
  EXPECT_EQ(scene(), "Splash");
  Seconds(0.2);
  ASSERT_EQ(scene(), "Loading");
  EXPECT_TRUE(Shown(logo));
  EXPECT_FALSE(Shown(privacy));

  // The logo stays 3 s, then the privacy notice replaces it.
  Seconds(2.9);
  EXPECT_TRUE(Shown(logo));
  EXPECT_FALSE(Shown(privacy));
  Seconds(0.2);
  EXPECT_FALSE(Shown(logo));
  EXPECT_TRUE(Shown(privacy));

  // Nothing moves on without the accept.
  Seconds(20);
  EXPECT_EQ(scene(), "Loading");

  controller->okprivcy();
  EXPECT_FALSE(Shown(privacy));
  EXPECT_TRUE(Shown(busy));
  Seconds(1.9);
  EXPECT_EQ(scene(), "Loading");
  Seconds(0.2);
  EXPECT_EQ(scene(), "Mainmanu");

  // The service object of the first scene is still there, kept across every load.
  ASSERT_EQ(world->keptRoots().size(), 1u);
  EXPECT_EQ(world->keptRoots()[0]->name(), "Services");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(StartUpTest, WaitsRunEvenWhenGameTimeWasStopped) {
  world->SetTimeScale(0);
  Launch();
  for (int i = 0; i < 600 && scene() != "Loading"; ++i) Frames(1);
  ASSERT_EQ(scene(), "Loading");
  // As if an ad countdown had stopped game time just before the scene started.
  world->SetTimeScale(0);
  Seconds(3.1);
  EXPECT_TRUE(Shown(privacy));
  EXPECT_FLOAT_EQ(world->timeScale(), 1.0f);
}

TEST_F(StartUpTest, PolicyLinkOpensTheAddressAndLeavesTheNoticeUp) {
  std::vector<std::string> opened;
  world->device().openUrl = [&](const std::string& url) { opened.push_back(url); };
  Launch();
  Seconds(5.2);
  ASSERT_TRUE(Shown(privacy));
  controller->OpenUrl("https://example.com/privacy");
  Seconds(5);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.com/privacy");
  EXPECT_TRUE(Shown(privacy));
  EXPECT_EQ(scene(), "Loading");
}

}  // namespace
}  // namespace shelltest
