/*
 * Draws the simulated network's banners, full-screen ads and forms over the window, and turns taps
 * on them into calls back to the network. The presenter calls add and remove open ads and forms;
 * Draw shows the latest of each and rebuilds the buttons and the close action from scratch.
 * Pointer calls therefore work on the rectangles of the last frame drawn, and an action runs on
 * release, not on press.
 */
#include "app/render/ads_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "platform/ads_sdk/banner_placement.h"
#include "platform/engine/device.h"
#include "platform/engine/world.h"

namespace render {
namespace {

const char* FormatTitle(ads_sdk::Format format) {
  switch (format) {
    case ads_sdk::Format::Banner:
      return "Banner ad";
    case ads_sdk::Format::Interstitial:
      return "Interstitial ad";
    case ads_sdk::Format::Rewarded:
      return "Rewarded ad";
    case ads_sdk::Format::RewardedInterstitial:
      return "Rewarded interstitial ad";
    case ads_sdk::Format::AppOpen:
      return "App-open ad";
  }
  return "Ad";
}

bool IsRewarded(ads_sdk::Format format) {
  return format == ads_sdk::Format::Rewarded || format == ads_sdk::Format::RewardedInterstitial;
}

}  // namespace

AdsView::AdsView(Draw2D& draw, TextCache& cache, bool playerDecides)
    : draw_(draw), cache_(cache), playerDecides_(playerDecides) {
  // The network is one shared instance holding a pointer to this view, so the destructor has to
  // clear it before the view is gone.
  ads_sdk::Network::Instance().SetPresenter(this);
}

AdsView::~AdsView() { ads_sdk::Network::Instance().SetPresenter(nullptr); }

// A steady clock, so setting the system time cannot shorten or stretch a reward countdown. It is
// also independent of the world's own time.
double AdsView::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The result tells the network who closes the ad. When it is false the callback is dropped, and
// the empty close later makes DrawAd leave out the buttons.
bool AdsView::TakeAd(const std::shared_ptr<ads_sdk::FullScreenAd>& ad, std::function<void(bool)> close) {
  ads_.push_back({ad, playerDecides_ ? std::move(close) : nullptr, Now()});
  return playerDecides_;
}

// Matched by address. Finding nothing is normal: the close action takes the ad off the list itself
// before it calls back.
void AdsView::AdClosed(const ads_sdk::FullScreenAd& ad) {
  std::erase_if(ads_, [&](const OpenAd& open) { return open.ad.get() == &ad; });
}

bool AdsView::TakeForm(ads_sdk::FormKind kind, std::function<void(bool)> answer) {
  forms_.push_back({kind, playerDecides_ ? std::move(answer) : nullptr});
  return playerDecides_;
}

// Removes one entry of the kind, the oldest, and does nothing when the player's answer has already
// removed it.
void AdsView::FormClosed(ads_sdk::FormKind kind) {
  auto it = std::find_if(forms_.begin(), forms_.end(), [&](const OpenForm& f) { return f.kind == kind; });
  if (it != forms_.end()) forms_.erase(it);
}

void AdsView::AddButton(PixelRect r, const std::string& label, glm::vec4 color, float pixels, long long frame,
                        std::function<void()> action) {
  // This button's index will be the list's present size, so it can be compared with the pressed
  // index before it is added. The match carries over from the previous frame as long as buttons
  // are added in the same order.
  bool down = pressed_ && *pressed_ == buttons_.size();
  glm::vec4 look = down ? glm::vec4(glm::vec3(color) * 0.7f, color.a) : color;
  draw_.Rect(r.x, r.y, r.w, r.h, look);
  DrawString(draw_, cache_, label, pixels, r.center(), {1, 1, 1, 1}, frame);
  buttons_.push_back({r, std::move(action)});
}

bool AdsView::Escape() {
  if (!blocking()) return false;
  // Copied and cleared before the call, so a second Escape before the next Draw cannot close the
  // ad twice. While a countdown runs there is nothing to call, yet the key is still consumed.
  if (auto close = close_) {
    close_ = nullptr;
    close();
  }
  return true;
}

void AdsView::Draw(int width, int height, long long frame) {
  buttons_.clear();
  close_ = nullptr;
  // Dropped before drawing, because DrawAd uses the ad without checking it for null.
  std::erase_if(ads_, [](const OpenAd& open) { return !open.ad || open.ad->destroyed(); });
  // Back to front: banners, ad, form. Buttons are added in the same order, which PointerDown
  // relies on to find the one on top.
  DrawBanners(width, height, frame);
  if (!ads_.empty()) DrawAd(ads_.back(), width, height, frame);
  if (!forms_.empty()) DrawForm(forms_.back(), width, height, frame);
  DrawCounts(width, height, frame);
  // The pressed index means nothing once there are no buttons.
  if (buttons_.empty()) pressed_.reset();
}

void AdsView::DrawBanners(int width, int height, long long frame) {
  // Window pixels per dp, taken from the height alone; the sizes below are in dp and scale by it.
  float dp = static_cast<float>(height) / engine::Screen::kHeightDp;
  const engine::World* world = engine::World::CurrentOrNull();
  engine::SafeInsets insets = world ? world->device().insets : engine::SafeInsets{};
  for (const auto& view : ads_sdk::Network::Instance().BannersOnScreen()) {
    const ads_sdk::AdSize& size = view->size();
    ads_sdk::ScreenRect r = ads_sdk::PlaceBanner(size, view->position(), width, height, insets);
    float x = r.x, y = r.y, w = r.w, h = r.h;
    draw_.Rect(x, y, w, h, {0.93f, 0.93f, 0.9f, 1.0f});
    draw_.Frame(x, y, w, h, std::max(1.0f, dp), {0.25f, 0.45f, 0.85f, 1.0f});
    draw_.Rect(x + 4 * dp, y + 4 * dp, 18 * dp, 12 * dp, {0.95f, 0.75f, 0.1f, 1.0f});
    DrawString(draw_, cache_, "Ad", 9 * dp, {x + 13 * dp, y + 10 * dp}, {0.1f, 0.1f, 0.1f, 1}, frame);
    // The text takes 40% of the strip's height up to 16 dp: a strip 30 dp high gets 12 dp, one 50
    // dp high would get 20 and is held at 16.
    DrawString(draw_, cache_, fmt::format("Test banner {}", size.ToString()), std::min(h * 0.4f, 16 * dp),
               {x + w * 0.5f, y + h * 0.5f}, {0.15f, 0.2f, 0.3f, 1}, frame);
    // The player's tap on a banner is a click: the advertiser's page opens in the browser.
    if (playerDecides_) buttons_.push_back({{x, y, w, h}, [view] { ads_sdk::Network::Instance().ClickBanner(view); }});
  }
}

// The debug overlay of the simulated ads: what the network reported so far, in a corner.
void AdsView::DrawCounts(int width, int height, long long frame) {
  if (!showCounts_) return;
  const ads_sdk::NetworkRecord& r = ads_sdk::Network::Instance().record;
  int impressions = 0, clicks = 0;
  long long micros = 0;
  // The three arrays run in parallel, and the size of impressions bounds the walk through them
  // all.
  for (std::size_t i = 0; i < r.impressions.size(); ++i) {
    impressions += r.impressions[i];
    clicks += r.clicks[i];
    micros += r.paidMicros[i];
  }
  if (impressions == 0 && clicks == 0) return;
  float dp = static_cast<float>(height) / engine::Screen::kHeightDp;
  // Earnings are in millionths: 2500 micros print as $0.0025.
  std::string text = fmt::format("Simulated ads: {} impression{}, {} click{}, ${:.4f}{}", impressions,
                                 impressions == 1 ? "" : "s", clicks, clicks == 1 ? "" : "s", micros / 1e6,
                                 ads_sdk::Network::Instance().foreground() ? "" : "  (away at the advertiser)");
  // In the bottom-left corner of the safe area: clear of a notch and of a home bar.
  const engine::World* world = engine::World::CurrentOrNull();
  engine::SafeInsets insets = world ? world->device().insets : engine::SafeInsets{};
  float w = 230 * dp, h = 12 * dp;
  // Insets are in dp. A negative one counts as zero, so it cannot push the box off the window.
  float x = (std::max(insets.left, 0.0f) + 2) * dp;
  float y = static_cast<float>(height) - (std::max(insets.bottom, 0.0f) + 2) * dp - h;
  draw_.Rect(x, y, w, h, {0, 0, 0, 0.55f});
  DrawString(draw_, cache_, text, 7 * dp, {x + w * 0.5f, y + h * 0.5f}, {1.0f, 0.85f, 0.45f, 1},
             frame);  // amber: a debug reading, not the game's white
  (void)width;
}

void AdsView::DrawAd(const OpenAd& open, int width, int height, long long frame) {
  float W = static_cast<float>(width), H = static_cast<float>(height);
  // One unit is a pixel of a 1920 by 1080 layout, and the smaller ratio keeps the panel inside the
  // window. At 1280 by 720 it is 2/3, so the 1000-unit panel is about 667 pixels wide.
  float u = std::min(W / 1920.0f, H / 1080.0f);
  draw_.Rect(0, 0, W, H, {0.07f, 0.09f, 0.14f, 0.97f});
  draw_.Rect(W * 0.5f - 500 * u, H * 0.5f - 300 * u, 1000 * u, 600 * u, {0.18f, 0.32f, 0.62f, 1.0f});
  ads_sdk::Format format = open.ad->format();
  DrawString(draw_, cache_, FormatTitle(format), 72 * u, {W * 0.5f, H * 0.5f - 170 * u}, {1, 1, 1, 1}, frame);
  DrawString(draw_, cache_, "Test ad from the simulated network", 36 * u, {W * 0.5f, H * 0.5f - 80 * u},
             {0.85f, 0.9f, 1, 1}, frame);
  DrawString(draw_, cache_, open.ad->unitId(), 28 * u, {W * 0.5f, H * 0.5f - 20 * u}, {0.7f, 0.78f, 0.9f, 1}, frame);
  double elapsed = Now() - open.openedAt;
  bool rewarded = IsRewarded(format);
  bool away = !ads_sdk::Network::Instance().foreground();
  // No buttons are added and close_ stays empty while away, so the ad can be neither tapped nor
  // closed. The countdown goes on, since elapsed is measured from the opening.
  if (away) {
    DrawString(draw_, cache_, "At the advertiser's page: back in a moment", 32 * u, {W * 0.5f, H * 0.5f + 80 * u},
               {1, 0.85f, 0.3f, 1}, frame);
    return;
  }
  if (!open.close) {
    DrawString(draw_, cache_, "The simulated viewer closes it", 32 * u, {W * 0.5f, H * 0.5f + 80 * u},
               {0.85f, 0.9f, 1, 1}, frame);
    return;
  }
  // Actions hold their own copies: open refers to an element of ads_, which may have moved or gone
  // by the time of the tap.
  auto clicked = open.ad;
  AddButton({W * 0.5f - 200 * u, H * 0.5f + 20 * u, 400 * u, 50 * u}, "Visit advertiser", {0.25f, 0.55f, 0.35f, 1},
            26 * u, frame, [clicked] { ads_sdk::Network::Instance().Click(clicked); });
  // The reward's line sits between the two buttons, clear of both (they end at +70 and start at +150).
  if (rewarded && elapsed < kRewardCountdown) {
    // Rounded up, so the display runs from 5 to 1 and does not reach 0: 0.2 seconds in, 4.8 are
    // left and it shows 5; at 4.5 seconds it shows 1.
    int left = static_cast<int>(std::ceil(kRewardCountdown - elapsed));
    DrawString(draw_, cache_, fmt::format("Reward in {}", left), 44 * u, {W * 0.5f, H * 0.5f + 110 * u},
               {1, 0.85f, 0.3f, 1}, frame);
    return;
  }
  if (rewarded)
    DrawString(draw_, cache_, "Reward earned: 1 coin", 44 * u, {W * 0.5f, H * 0.5f + 110 * u}, {1, 0.85f, 0.3f, 1},
               frame);
  auto close = open.close;
  auto ad = open.ad;
  // The ad leaves the list before the network hears of it, so the callback finds the view already
  // updated. Escape and the button below share this action.
  close_ = [this, close, ad, rewarded] {
    std::erase_if(ads_, [&](const OpenAd& o) { return o.ad == ad; });
    close(rewarded);
  };
  AddButton({W * 0.5f - 200 * u, H * 0.5f + 150 * u, 400 * u, 100 * u}, rewarded ? "Collect and close" : "Close",
            {0.85f, 0.3f, 0.2f, 1}, 40 * u, frame, close_);
}

void AdsView::DrawForm(const OpenForm& form, int width, int height, long long frame) {
  float W = static_cast<float>(width), H = static_cast<float>(height);
  float u = std::min(W / 1920.0f, H / 1080.0f);
  draw_.Rect(0, 0, W, H, {0, 0, 0, 0.6f});
  PixelRect box{W * 0.5f - 600 * u, H * 0.5f - 330 * u, 1200 * u, 660 * u};
  draw_.Rect(box.x, box.y, box.w, box.h, {0.97f, 0.97f, 0.96f, 1});
  bool privacy = form.kind == ads_sdk::FormKind::PrivacyOptions;
  DrawString(draw_, cache_, privacy ? "Privacy options" : "Your privacy choices", 60 * u, {W * 0.5f, box.y + 90 * u},
             {0.1f, 0.1f, 0.12f, 1}, frame);
  DrawString(draw_, cache_, "Sitework and its ad partners would like to use your data", 34 * u,
             {W * 0.5f, box.y + 200 * u}, {0.2f, 0.2f, 0.25f, 1}, frame);
  DrawString(draw_, cache_, "to show personalised ads. You can change this at any time.", 34 * u,
             {W * 0.5f, box.y + 250 * u}, {0.2f, 0.2f, 0.25f, 1}, frame);
  if (!form.answer) {
    DrawString(draw_, cache_, "The simulated network answers this form", 30 * u, {W * 0.5f, box.y + 420 * u},
               {0.35f, 0.35f, 0.4f, 1}, frame);
    return;
  }
  auto answer = form.answer;
  auto kind = form.kind;
  // Builds the action for one answer. It looks the form up again by kind when tapped, as forms_
  // may have changed since the frame was drawn.
  auto choose = [this, answer, kind](bool consented) {
    return [this, answer, kind, consented] {
      auto it = std::find_if(forms_.begin(), forms_.end(), [&](const OpenForm& f) { return f.kind == kind; });
      if (it != forms_.end()) forms_.erase(it);
      answer(consented);
    };
  };
  AddButton({box.x + 90 * u, box.y + 440 * u, 480 * u, 120 * u}, "Consent", {0.2f, 0.45f, 0.85f, 1}, 42 * u, frame,
            choose(true));
  // In the 1200-unit box the buttons span 90 to 570 and 630 to 1110, leaving equal margins of 90
  // and a gap of 60.
  AddButton({box.x + box.w - 570 * u, box.y + 440 * u, 480 * u, 120 * u}, "Do not consent", {0.45f, 0.45f, 0.5f, 1},
            42 * u, frame, choose(false));
}

bool AdsView::PointerDown(glm::vec2 p) {
  pressed_.reset();
  // The loop runs on after a match so that the last one wins: the button drawn on top where
  // several overlap.
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].rect.Contains(p)) pressed_ = i;
  return blocking() || pressed_.has_value();
}

bool AdsView::PointerUp(glm::vec2 p) {
  std::optional<std::size_t> pressed = pressed_;
  pressed_.reset();
  // A Draw between press and release may have rebuilt a shorter list, hence the bounds check.
  // Releasing outside the button cancels the tap.
  if (pressed && *pressed < buttons_.size() && buttons_[*pressed].rect.Contains(p)) {
    // A copy, so the action survives even if running it leads to buttons_ being rebuilt.
    auto action = buttons_[*pressed].action;
    action();
    return true;
  }
  // A release that slid off its button is still consumed, so the game beneath does not see the end
  // of a press it never got.
  return blocking() || pressed.has_value();
}

}  // namespace render
