// The screenshots the window scenarios left (tests/window/scenarios), read back: every picture
// shows something, the scene's buttons are where their rectangles say, the driving view changes
// while the vehicle moves and stays while it stands, the countdown's digit is drawn, the
// scripted shots show their subjects (the excavator above its controls, the fireworks), the
// atlas's pictures are where the scenes put them (the four avatars, each level's tile), and the
// kept shadows are those drawn each frame.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/desktop/png.h"
#include "game/register.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"
#include "support/game_registry.h"
#include "support/png_read.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

desktop::Picture Shot(const std::string& name) {
  desktop::Picture picture;
  std::string error;
  EXPECT_TRUE(testing_png::ReadPng(std::string(SHOTS_DIR) + "/" + name, &picture, &error)) << error;
  return picture;
}

glm::ivec3 Pixel(const desktop::Picture& p, int x, int y) {
  x = std::clamp(x, 0, p.width - 1);
  y = std::clamp(y, 0, p.height - 1);
  const std::uint8_t* at =
      &p.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) *
                static_cast<std::size_t>(p.channels)];
  return {at[0], at[1], at[2]};
}

int Distance(glm::ivec3 a, glm::ivec3 b) {
  glm::ivec3 d = glm::abs(a - b);
  return std::max(d.x, std::max(d.y, d.z));
}

// Mean absolute difference of two pictures over a band of rows, per channel.
double Difference(const desktop::Picture& a, const desktop::Picture& b, int top, int bottom) {
  double sum = 0;
  long count = 0;
  for (int y = top; y < bottom; y += 2)
    for (int x = 0; x < a.width; x += 2) {
      glm::ivec3 d = glm::abs(Pixel(a, x, y) - Pixel(b, x, y));
      sum += d.x + d.y + d.z;
      count += 3;
    }
  return count ? sum / static_cast<double>(count) : 0.0;
}

TEST(WindowShots, EveryPictureIsAFullFrameWithSomethingOnIt) {
  for (const char* name :
       {"startup/splash.png", "startup/logo.png", "startup/privacy.png", "startup/profile.png", "startup/menu.png",
        "driving/stand1.png", "driving/drive1.png", "driving/drive2.png", "excavator/excavator.png",
        "excavator/countdown.png", "excavator/complete.png", "machines/arm_up.png", "machines/arm_down.png",
        "machines/bed_down.png", "machines/bed_up.png", "shots/finish.png", "shots/fireworks.png",
        "pictures/avatars.png", "pictures/tiles.png"}) {
    SCOPED_TRACE(name);
    desktop::Picture p = Shot(name);
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    // Colours in use (4 bits a channel) and the spread of brightness: a blank or single-colour
    // frame has one colour and none.
    std::set<int> colours;
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = 0; y < p.height; y += 3)
      for (int x = 0; x < p.width; x += 3) {
        glm::ivec3 c = Pixel(p, x, y);
        colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        double luma = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
        sum += luma;
        squares += luma * luma;
        ++n;
      }
    double mean = sum / n;
    EXPECT_GE(colours.size(), 6u);
    EXPECT_GT(std::sqrt(squares / n - mean * mean), 8.0);
  }
}

// The scene file's button rectangles, laid out by the engine in the reference resolution and
// scaled to the 1280x720 window, against the pixels of the screenshot.
class ButtonPlaces : public ::testing::Test {
 protected:
  void Load(const std::string& scene) {
    engine::Log::SetSink(nullptr);
    world_ = std::make_unique<engine::World>();
    world_->SetRegistry(test_support::GameRegistry());
    world_->SetStore(std::make_unique<engine::MemoryStore>());
    world_->SetBuildList({engine::scene::LoadSceneFile(
        world_->registry(), std::string(SITEWORK_SOURCE_DIR) + "/scenes/" + scene + ".json")});
    world_->Launch();
  }
  engine::Ref<engine::GameObject> At(const std::string& path) {
    return engine::Ref<engine::GameObject>(world_->FindObject(path));
  }
  // Points inside the button, clear of its label in the middle, show its colour; points a few
  // pixels outside each edge do not.
  void ExpectButton(const desktop::Picture& shot, const std::string& path) {
    SCOPED_TRACE(path);
    auto object = At(path);
    ASSERT_TRUE(object);
    ASSERT_TRUE(object->GetComponent<engine::Button>());
    glm::vec4 r = object->GetComponent<engine::RectTransform>()->canvasRect();
    glm::vec4 color = object->GetComponent<engine::Image>()->color;
    glm::ivec3 expected(glm::round(glm::vec3(color) * 255.0f));
    float s = kWidth / 1920.0f;
    float left = r.x * s, right = (r.x + r.z) * s, top = kHeight - (r.y + r.w) * s, bottom = kHeight - r.y * s;
    for (auto [fx, fy] :
         std::array<std::pair<float, float>, 4>{{{0.06f, 0.12f}, {0.94f, 0.12f}, {0.06f, 0.88f}, {0.94f, 0.88f}}}) {
      int x = static_cast<int>(left + (right - left) * fx), y = static_cast<int>(top + (bottom - top) * fy);
      EXPECT_LE(Distance(Pixel(shot, x, y), expected), 12) << "inside at " << x << "," << y;
    }
    int midX = static_cast<int>((left + right) / 2), midY = static_cast<int>((top + bottom) / 2);
    for (auto [x, y] : std::array<std::pair<int, int>, 4>{{{static_cast<int>(left) - 5, midY},
                                                           {static_cast<int>(right) + 5, midY},
                                                           {midX, static_cast<int>(top) - 5},
                                                           {midX, static_cast<int>(bottom) + 5}}})
      EXPECT_GT(Distance(Pixel(shot, x, y), expected), 20) << "outside at " << x << "," << y;
  }
  std::unique_ptr<engine::World> world_;
};

TEST_F(ButtonPlaces, PrivacyNoticeAcceptButton) {
  Load("Loading");
  ExpectButton(Shot("startup/privacy.png"), "Canvas/PrivacyPanel/Window/AcceptButton");
}

TEST_F(ButtonPlaces, APanelFadesInWhileItsButtonsWorkAtOnce) {
  Load("Loading");
  // On the frame the privacy notice is switched on it is still faint: its accept button is not
  // yet in its own colour (the scenario taps it later, once the panel is up).
  desktop::Picture coming = Shot("startup/privacy_coming.png");
  auto button = At("Canvas/PrivacyPanel/Window/AcceptButton");
  ASSERT_TRUE(button);
  glm::vec4 r = button->GetComponent<engine::RectTransform>()->canvasRect();
  glm::ivec3 own(glm::round(glm::vec3(button->GetComponent<engine::Image>()->color) * 255.0f));
  float s = kWidth / 1920.0f;
  int x = static_cast<int>((r.x + r.z * 0.06f) * s), y = static_cast<int>(kHeight - (r.y + r.w * 0.88f) * s);
  EXPECT_GT(Distance(Pixel(coming, x, y), own), 40);
  EXPECT_LE(Distance(Pixel(Shot("startup/privacy.png"), x, y), own), 12);
}

TEST_F(ButtonPlaces, ProfileCountriesAndMainMenu) {
  Load("Mainmanu");
  desktop::Picture profile = Shot("startup/profile.png");
  // (The chosen country, the first, has its tick in the corner.)
  for (const char* country : {"Country1", "Country2", "Country4"})
    ExpectButton(profile, std::string("Canvas/ProfilePanel/CountryPanel/") + country);
  desktop::Picture menu = Shot("startup/menu.png");
  // The lower row of the menu is under the bottom banner; the top bar is not. (The level tiles
  // are pictures: Pictures.EachLevelTileShowsItsOwnPicture.)
  ExpectButton(menu, "Canvas/TopBar/SettingsButton");
  // A locked level's button is not interactable: greyed, not in its own colour.
  glm::vec4 r = At("Canvas/LevelPanel/Level3")->GetComponent<engine::RectTransform>()->canvasRect();
  glm::ivec3 own(glm::round(glm::vec3(At("Canvas/LevelPanel/Level3")->GetComponent<engine::Image>()->color) * 255.0f));
  float s = kWidth / 1920.0f;
  glm::ivec3 locked =
      Pixel(menu, static_cast<int>((r.x + r.z * 0.1f) * s), static_cast<int>(kHeight - (r.y + r.w * 0.9f) * s));
  EXPECT_GT(Distance(locked, own), 60);
  EXPECT_LT(std::max({locked.r, locked.g, locked.b}) - std::min({locked.r, locked.g, locked.b}), 40);
}

TEST_F(ButtonPlaces, CompletionPanelButtons) {
  Load("GamePlay");
  desktop::Picture complete = Shot("excavator/complete.png");
  for (const char* button : {"Home", "Restart", "Next"})
    ExpectButton(complete, std::string("Canvas/complete_pnl/") + button);
}

// The atlas's pictures against the build's own rasterisations of the same SVG files
// (assets/png), sampled where the picture is opaque, at the places the scene puts them.
class Pictures : public ButtonPlaces {
 protected:
  struct Box {
    float left, top, w, h;
  };
  Box ShotBox(const std::string& path) {
    auto object = At(path);
    EXPECT_TRUE(object) << path;
    if (!object) return {0, 0, 0, 0};
    glm::vec4 r = object->GetComponent<engine::RectTransform>()->canvasRect();
    float s = kWidth / 1920.0f;
    return {r.x * s, kHeight - (r.y + r.w) * s, r.z * s, r.w * s};
  }
  static desktop::Picture Sprite(const std::string& name) {
    desktop::Picture picture;
    std::string error;
    EXPECT_TRUE(testing_png::ReadPng(std::string(SPRITES_DIR) + "/" + name + ".png", &picture, &error)) << error;
    return picture;
  }
  // Mean difference per channel between the shot in `box` and the picture stretched over it, on
  // a grid over the rows from `top` to `bottom` (shares of its height), where it is opaque.
  static double Difference(const desktop::Picture& shot, Box box, const desktop::Picture& sprite, float top,
                           float bottom) {
    double sum = 0;
    int count = 0;
    for (int gy = 0; gy < 32; ++gy)
      for (int gx = 0; gx < 32; ++gx) {
        float fx = 0.05f + 0.9f * (gx + 0.5f) / 32, fy = top + (bottom - top) * (gy + 0.5f) / 32;
        int sx = static_cast<int>(fx * static_cast<float>(sprite.width));
        int sy = static_cast<int>(fy * static_cast<float>(sprite.height));
        const std::uint8_t* p = &sprite.pixels[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(sprite.width) +
                                                static_cast<std::size_t>(sx)) *
                                               static_cast<std::size_t>(sprite.channels)];
        if (sprite.channels == 4 && p[3] < 255) continue;
        glm::ivec3 d =
            glm::abs(Pixel(shot, static_cast<int>(box.left + fx * box.w), static_cast<int>(box.top + fy * box.h)) -
                     glm::ivec3(p[0], p[1], p[2]));
        sum += d.x + d.y + d.z;
        count += 3;
      }
    EXPECT_GT(count, 300) << "too little of the picture is opaque";
    return count ? sum / count : 0.0;
  }
};

TEST_F(Pictures, TheFourAvatarsDifferPixelByPixelAndEachIsItsOwnPicture) {
  Load("Mainmanu");
  desktop::Picture shot = Shot("pictures/avatars.png");
  std::array<Box, 4> boxes;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    boxes[i] = ShotBox("Canvas/ProfilePanel/AvatarPanel/Avatar" + std::to_string(i) + "/Icon");
    EXPECT_LT(Difference(shot, boxes[i], Sprite("avatar" + std::to_string(i)), 0.05f, 0.95f), 10.0);
  }
  // Point by point inside the round pictures, any two differ over most of them.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      int differ = 0, points = 0;
      for (int gy = 0; gy < 24; ++gy)
        for (int gx = 0; gx < 24; ++gx) {
          float fx = (gx + 0.5f) / 24, fy = (gy + 0.5f) / 24;
          if (std::hypot(fx - 0.5f, fy - 0.5f) > 0.45f) continue;
          auto at = [&](const Box& b) {
            return Pixel(shot, static_cast<int>(b.left + fx * b.w), static_cast<int>(b.top + fy * b.h));
          };
          ++points;
          if (Distance(at(boxes[i]), at(boxes[j])) > 40) ++differ;
        }
      EXPECT_GT(differ * 2, points) << "avatars " << i << " and " << j << " look alike";
    }
}

TEST_F(Pictures, EachLevelTileShowsItsOwnPicture) {
  Load("Mainmanu");
  desktop::Picture shot = Shot("pictures/tiles.png");
  // Above the band with the level's number and job, which covers the lower 30%.
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    Box box = ShotBox("Canvas/LevelPanel/Level" + std::to_string(n));
    double own = Difference(shot, box, Sprite("level" + std::to_string(n)), 0.03f, 0.68f);
    EXPECT_LT(own, 8.0);
    for (int other = 1; other <= 5; ++other) {
      if (other == n) continue;
      EXPECT_GT(Difference(shot, box, Sprite("level" + std::to_string(other)), 0.03f, 0.68f), own + 15.0)
          << "level " << n << "'s tile looks like level " << other << "'s picture";
    }
  }
}

// The excavator's body and arm are yellow; its shot shows them between the two groups of its
// controls, where no button covers them.
TEST_F(ButtonPlaces, TheExcavatorStandsBetweenItsControlsNotUnderThem) {
  Load("GamePlay");
  auto panel = At("Canvas/cranecontrol");
  ASSERT_TRUE(panel);
  float s = kWidth / 1920.0f;
  std::vector<glm::ivec4> buttons;  // x0 y0 x1 y1 in window pixels
  for (const auto& child : panel->children()) {
    glm::vec4 r = child->GetComponent<engine::RectTransform>()->canvasRect();
    buttons.push_back({static_cast<int>(r.x * s), static_cast<int>(kHeight - (r.y + r.w) * s),
                       static_cast<int>((r.x + r.z) * s), static_cast<int>(kHeight - r.y * s)});
  }
  ASSERT_GE(buttons.size(), 8u);
  desktop::Picture shot = Shot("machines/arm_up.png");
  int under = 0, clear = 0;
  for (int y = 60; y < kHeight - 30; ++y)
    for (int x = 0; x < kWidth; ++x) {
      glm::ivec3 c = Pixel(shot, x, y);
      if (!(c.r > 120 && c.g * 100 >= c.r * 55 && c.g * 100 <= c.r * 85 && c.b * 10 < c.r * 3)) continue;
      bool onButton = std::any_of(buttons.begin(), buttons.end(),
                                  [&](const glm::ivec4& b) { return x >= b.x && x < b.z && y >= b.y && y < b.w; });
      ++(onButton ? under : clear);
    }
  EXPECT_GT(clear, 2000);
  EXPECT_LT(under * 10, clear);
}

// The first level's end of the road fades to black and back, a tenth of a second between
// shots: no step carries more than three quarters of the whole change, both ways.
TEST(WindowShots, TheCutAtTheEndOfTheRoadFadesNotJumps) {
  auto brightness = [](const desktop::Picture& shot) {
    double sum = 0;
    for (int y = 0; y < kHeight; y += 4)
      for (int x = 0; x < kWidth; x += 4) {
        glm::ivec3 c = Pixel(shot, x, y);
        sum += c.r + c.g + c.b;
      }
    return sum / (3.0 * 255.0 * (kHeight / 4) * (kWidth / 4));
  };
  for (const char* way : {"in", "out"}) {
    std::vector<double> seen;
    for (int i = 0; i <= 4; ++i) seen.push_back(brightness(Shot(fmt::format("fade/{}{}.png", way, i))));
    double swing = std::fabs(seen.back() - seen.front());
    EXPECT_GT(swing, 0.2) << way << ": the picture goes to black and back";
    for (int i = 1; i <= 4; ++i) EXPECT_LT(std::fabs(seen[i] - seen[i - 1]), 0.75 * swing) << way << " step " << i;
  }
}

// The third level's finish shot before and after its fireworks go up: the sparks are drawn in
// the upper half of the frame, which nothing else changes.
TEST(WindowShots, TheFireworksAreDrawnInTheFinishShot) {
  desktop::Picture before = Shot("shots/finish.png"), after = Shot("shots/fireworks.png");
  int changed = 0;
  for (int y = 0; y < kHeight / 2; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (Distance(Pixel(before, x, y), Pixel(after, x, y)) > 60) ++changed;
  EXPECT_GT(changed, 1500);
  EXPECT_LT(Difference(before, after, kHeight * 3 / 4, kHeight - 30), 0.3) << "the road below stays";
}

TEST(WindowShots, TheViewFollowsTheVehicleOnlyWhenItMoves) {
  // Between the banners at the top and the bottom. The follow camera keeps the vehicle in the
  // middle, so what changes is the road and the scenery around it.
  desktop::Picture stand1 = Shot("driving/stand1.png"), stand2 = Shot("driving/stand2.png");
  desktop::Picture drive1 = Shot("driving/drive1.png"), drive2 = Shot("driving/drive2.png");
  double standing = Difference(stand1, stand2, 100, 540);
  EXPECT_LT(standing, 0.3);
  EXPECT_GT(Difference(stand2, drive2, 100, 540), 3.0);
  EXPECT_GT(Difference(drive1, drive2, 100, 540), 2 * standing + 0.15);
}

// How sharp a band of rows is: the mean step between neighbouring pixels, per channel.
double Sharpness(const desktop::Picture& p, int top, int bottom) {
  double sum = 0;
  long count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 1; x < p.width; ++x) {
      glm::ivec3 d = glm::abs(Pixel(p, x, y) - Pixel(p, x - 1, y));
      sum += d.x + d.y + d.z;
      count += 3;
    }
  return count ? sum / static_cast<double>(count) : 0.0;
}

TEST(WindowShots, AtHalfScaleTheViewIsScaledUpAndTheCanvasesStaySharp) {
  // The same frame of the crane's level at render scale 1 and 0.5 (render_scale.scn).
  desktop::Picture full = Shot("driving/stand1.png"), half = Shot("render_scale/stand1.png");
  ASSERT_EQ(half.width, kWidth);
  ASSERT_EQ(half.height, kHeight);
  // The view fills the frame as before (not a corner of it) but softer: drawn at fewer pixels.
  double view = Difference(full, half, 150, 540);
  EXPECT_GT(view, 0.3);
  EXPECT_LT(view, 10.0);
  EXPECT_LT(Sharpness(half, 150, 540), 0.9 * Sharpness(full, 150, 540));
  // The bottom banner and the ad counter over it, drawn after the view, are the same pixels.
  EXPECT_LT(Difference(full, half, 620, 716), 0.01);
  EXPECT_NEAR(Sharpness(half, 620, 716), Sharpness(full, 620, 716), 0.01);
}

// Pixels of a band of rows that differ by more than a shade.
double ShareDiffering(const desktop::Picture& a, const desktop::Picture& b, int top, int bottom) {
  long differ = 0, count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < a.width; ++x, ++count)
      if (Distance(Pixel(a, x, y), Pixel(b, x, y)) > 8) ++differ;
  return count ? static_cast<double>(differ) / static_cast<double>(count) : 0.0;
}

TEST(WindowShots, KeptShadowsAreTheShadowsDrawnEachFrame) {
  // driving.scn keeps the standing casters' depth between frames, shadow_cache.scn draws it
  // every frame: standing (the kept map is drawn once) and driving (it slides with the camera,
  // is drawn again as it moves too far, and the crane, moving, is drawn over it).
  for (const char* name : {"stand1.png", "stand2.png", "drive1.png", "drive2.png"}) {
    SCOPED_TRACE(name);
    desktop::Picture kept = Shot(fmt::format("driving/{}", name)), drawn = Shot(fmt::format("shadow_cache/{}", name));
    EXPECT_LT(ShareDiffering(kept, drawn, 0, kHeight), 0.0005);
    EXPECT_LT(Difference(kept, drawn, 0, kHeight), 0.05);
  }
}

TEST(WindowShots, TheCountdownShowsItsDigitBesideTheCentreBanner) {
  desktop::Picture shot = Shot("excavator/countdown.png");
  // The digit is white on the countdown's card, in the left column where the centre banner
  // leaves room (its square's middle at 153, 400 at 1280x720), none in the lower corner.
  auto whiteIn = [&](int x0, int y0, int x1, int y1) {
    int white = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (Distance(Pixel(shot, x, y), {255, 255, 255}) < 30) ++white;
    return white;
  };
  EXPECT_GT(whiteIn(153 - 70, 400 - 60, 153 + 70, 400 + 60), 800);
  EXPECT_EQ(whiteIn(0, kHeight - 100, 200, kHeight), 0);
  // Its ring is whole on the frame the number changed: amber all round at 93 px from the middle.
  for (float degrees = -80; degrees < 280; degrees += 45) {
    float a = degrees * 3.14159265f / 180.0f;
    int x = static_cast<int>(153 + 93 * std::cos(a)), y = static_cast<int>(400 + 93 * std::sin(a));
    EXPECT_LT(Distance(Pixel(shot, x, y), {255, 217, 77}), 60) << "ring at " << degrees << " degrees";
  }
}

// The counts line of the simulated ads is amber, in the bottom-left corner: absent before any
// impression, there once the network reported some. The interstitial is the blue panel in the
// middle, over the game.
TEST(WindowShots, TheSimulatedAdsShowTheirOverlayAndTheirCounts) {
  auto amberIn = [](const desktop::Picture& p) {
    int amber = 0;
    for (int y = kHeight - 24; y < kHeight; ++y)
      for (int x = 0; x < 440; ++x)
        if (Distance(Pixel(p, x, y), {255, 217, 115}) < 40) ++amber;
    return amber;
  };
  desktop::Picture before = Shot("ads/before.png"), interstitial = Shot("ads/interstitial.png");
  desktop::Picture counts = Shot("ads/counts.png");
  EXPECT_EQ(amberIn(before), 0);
  EXPECT_GT(amberIn(counts), 30);
  EXPECT_LT(Distance(Pixel(interstitial, kWidth / 2, kHeight / 2 + 150), {46, 82, 158}), 20);
  EXPECT_GT(Distance(Pixel(counts, kWidth / 2, kHeight / 2 + 150), {46, 82, 158}), 20);  // closed by then
}

TEST(WindowShots, TheSkyIsBlueAboveTheHazeAndTheGroundIsTextured) {
  desktop::Picture shot = Shot("driving/drive1.png");
  // High in the sky (beside the top banner) deeper blue than near the horizon.
  glm::ivec3 high = Pixel(shot, 200, 105), low = Pixel(shot, 200, 140);
  EXPECT_GT(high.b - high.r, 40);
  EXPECT_GT(high.b - high.r, low.b - low.r);
  // The dirt beside the road varies from pixel to pixel: a texture, not a flat colour.
  double sum = 0, squares = 0;
  int n = 0;
  for (int y = 300; y < 360; ++y)
    for (int x = 120; x < 220; ++x) {
      glm::ivec3 c = Pixel(shot, x, y);
      double luma = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
      sum += luma;
      squares += luma * luma;
      ++n;
    }
  double mean = sum / n;
  EXPECT_GT(std::sqrt(squares / n - mean * mean), 3.0);
}

TEST(WindowShots, TheMachinesMovingPartsAreDrawnWhereTheirJointsPutThem) {
  // The excavator's arm lowered into the dig, and the dump truck's bed tipped by its slider,
  // change the picture where the machine stands, and only there.
  desktop::Picture up = Shot("machines/arm_up.png"), down = Shot("machines/arm_down.png");
  EXPECT_GT(Difference(up, down, 200, 330), 0.8);
  EXPECT_LT(Difference(up, down, 560, 720), 0.3) << "the ground in front stays";
  desktop::Picture bedDown = Shot("machines/bed_down.png"), bedUp = Shot("machines/bed_up.png");
  EXPECT_GT(Difference(bedDown, bedUp, 120, 260), 2.0) << "the tipped bed stands up above the truck";
}

}  // namespace
