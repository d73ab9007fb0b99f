// The simulated ad network made visible: banners as labelled strips where they sit, full-screen
// ads as overlays, the consent and privacy-options forms as dialogs, and in a corner what the
// network reported (impressions, clicks, earnings). A tap on a banner or on an ad's "Visit
// advertiser" is a click: the network opens the advertiser's page through the platform's browser
// seam and the app is away until the player returns.
//
// When the player is at the window (the game on the real clock) the player closes full-screen
// ads (a rewarded one after a short countdown, reporting the reward) and answers the forms. In
// a scripted run the simulated viewer keeps its timings and the overlays only show what the
// network is doing.
#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/render/canvas_view.h"
#include "app/render/draw2d.h"
#include "app/render/text.h"
#include "platform/ads_sdk/network.h"

namespace render {

class AdsView final : public ads_sdk::Presenter {
 public:
  // playerDecides: the player closes ads and answers forms (else the simulated viewer does).
  AdsView(Draw2D& draw, TextCache& cache, bool playerDecides);
  ~AdsView() override;
  AdsView(const AdsView&) = delete;
  AdsView& operator=(const AdsView&) = delete;

  void Draw(int width, int height, long long frame);
  // True when an overlay or dialog is up and takes the pointer (nothing beneath gets it).
  bool PointerDown(glm::vec2 p);
  bool PointerUp(glm::vec2 p);
  bool blocking() const { return !ads_.empty() || !forms_.empty(); }
  // The corner's counts of what the network reported: a developer's reading, off in a player's game.
  void ShowCounts(bool on) { showCounts_ = on; }
  // The Escape key while an overlay is up: it goes to the ad, which closes when its close button
  // shows, not to the game beneath. False when nothing is up.
  bool Escape();

  // Seconds a rewarded ad runs before its reward is earned and it can be closed.
  static constexpr double kRewardCountdown = 5.0;

  // ads_sdk::Presenter
  bool TakeAd(const std::shared_ptr<ads_sdk::FullScreenAd>& ad, std::function<void(bool earned)> close) override;
  void AdClosed(const ads_sdk::FullScreenAd& ad) override;
  bool TakeForm(ads_sdk::FormKind kind, std::function<void(bool consented)> answer) override;
  void FormClosed(ads_sdk::FormKind kind) override;

 private:
  struct OpenAd {
    std::shared_ptr<ads_sdk::FullScreenAd> ad;
    std::function<void(bool)> close;  // empty: the simulated viewer closes it
    double openedAt = 0;
  };
  struct OpenForm {
    ads_sdk::FormKind kind;
    std::function<void(bool)> answer;  // empty: the simulated network answers
  };
  struct Button {
    PixelRect rect;
    std::function<void()> action;
  };
  void DrawBanners(int width, int height, long long frame);
  void DrawCounts(int width, int height, long long frame);
  void DrawAd(const OpenAd& ad, int width, int height, long long frame);
  void DrawForm(const OpenForm& form, int width, int height, long long frame);
  void AddButton(PixelRect rect, const std::string& label, glm::vec4 color, float pixels, long long frame,
                 std::function<void()> action);
  static double Now();

  Draw2D& draw_;
  TextCache& cache_;
  bool playerDecides_;
  bool showCounts_ = true;
  std::vector<OpenAd> ads_;
  std::vector<OpenForm> forms_;
  std::vector<Button> buttons_;  // of the last frame drawn
  std::function<void()> close_;  // the close button of the ad on top, when it shows
  std::optional<std::size_t> pressed_;
};

}  // namespace render
