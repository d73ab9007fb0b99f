#include "app/web/web_front_end.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "app/render/gl.h"
#include "app/render/mixer.h"
#include "app/render/render_scale.h"
#include "app/render/screen.h"
#include "app/render/sprite_atlas.h"
#include "app/web/page_api.h"
#include "app/web/page_hooks.h"
#include "app/web/page_phone.h"
#include "platform/ads_sdk/app_state.h"
#include "platform/engine/input.h"
#include "platform/engine/memory_use.h"
#include "platform/engine/world.h"

namespace web {
namespace {

constexpr const char* kCanvas = "#canvas";

// A page that has a fine pointer (a mouse) has a keyboard too: the pause panel shows its key hints.
EM_JS(int, page_has_keyboard, (), { return window.matchMedia && matchMedia("(any-pointer: fine)").matches ? 1 : 0; });

// The data package's files that are left get buffers of their own (web/page.js).
EM_JS(void, page_own_files, (), {
  if (Module.siteworkOwnFiles) Module.siteworkOwnFiles();
});

// The privacy policy and the advertisers' pages open in a tab of their own, which cannot reach
// back into the game's.
EM_JS(void, page_open_url, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

std::optional<engine::Key> KeyOf(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<engine::Key>(static_cast<int>(engine::Key::A) + (code[3] - 'A'));
  if (code == "Space") return engine::Key::Space;
  if (code == "Escape") return engine::Key::Escape;
  if (code == "Enter" || code == "NumpadEnter") return engine::Key::Return;
  if (code == "ArrowUp") return engine::Key::UpArrow;
  if (code == "ArrowDown") return engine::Key::DownArrow;
  if (code == "ArrowLeft") return engine::Key::LeftArrow;
  if (code == "ArrowRight") return engine::Key::RightArrow;
  if (code == "ShiftLeft") return engine::Key::LeftShift;
  return std::nullopt;
}

class WebFrontEnd;
WebFrontEnd* current = nullptr;  // the page has one canvas, so one front end at a time

class WebFrontEnd final : public runner::FrontEnd {
 public:
  explicit WebFrontEnd(const runner::FrontEndOptions& options) : options_(options) {}
  ~WebFrontEnd() override;

  bool Open(std::string* error);
  Opening FinishOpening(std::string* error) override;
  void Attach(engine::World& world) override;
  bool BeginFrame(engine::World& world) override;
  void Present(engine::World& world) override;
  bool ScreenshotPng(const std::string& path, std::string* error) override;

  // ---- from the page ------------------------------------------------------------------------
  bool PointerDown(int pointer, glm::vec2 css);
  void PointerMove(int pointer, glm::vec2 css);
  void PointerUp(int pointer, glm::vec2 css);
  void PointerCancel(int pointer);
  void Hover(glm::vec2 css);
  bool Key(bool down, std::string_view code);
  bool BackButton(bool down);
  render::CanvasView& canvas() { return screen_->canvas(); }
  void PageVisible(bool visible);
  void AudioStart(int rate, int channels);
  void AudioMix(float* out, int frames);
  // A level or an ad playing: the game asks for the screen never to sleep, or an ad is up.
  bool wantsAwake() const { return wantsAwake_; }

 private:
  void FitCanvas();
  bool EscapeToAds(bool down);
  glm::vec2 Pixels(glm::vec2 css) const { return css * pixelsPerCss_; }

  runner::FrontEndOptions options_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  render::ScreenParts parts_;  // until the screen is made of them
  std::unique_ptr<render::Screen> screen_;
  std::unique_ptr<render::Mixer> mixer_;
  engine::World* world_ = nullptr;
  int width_ = 1, height_ = 1;
  glm::vec2 pixelsPerCss_{1.0f};
  // The 3D view's scale, picked from the times between animation frames (they include the
  // drawing, which the browser does after the callback), unless the options fix it.
  std::optional<render::DynamicScale> dynamic_;
  float fixedScale_ = options_.renderScale.value_or(1.0f);
  bool drewView_ = false;  // the last frame drew a 3D view: the next interval tells what it cost
  double lastFrameMs_ = -1.0;
  double frameStartMs_ = 0.0;    // when this frame's game work began
  std::map<int, bool> adsHold_;  // by pointer: whether the ads took its press
  bool hidden_ = false;
  bool adsTookEscape_ = false;  // the last Escape's press went to an ad: so does its release
  bool presented_ = false;
  bool wantsAwake_ = false;
  // The canvas's own drawing buffer (no depth, no alpha: four bytes a pixel); the browser keeps
  // what it shows besides.
  engine::MemorySource canvasMemory_{engine::MemoryKind::Graphics, "canvas",
                                     [this] { return static_cast<long long>(width_) * height_ * 4; }};
};

bool WebFrontEnd::Open(std::string* error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  attributes.depth = false;  // the 3D view has a buffer of its own, with depth
  attributes.stencil = false;
  attributes.antialias = false;  // as the desktop window: no multisampling
  attributes.premultipliedAlpha = false;
  attributes.preserveDrawingBuffer = false;
  // The renderer uses WebGL 2's core only: asking the browser for each of its extensions would
  // cost the start-up a round trip apiece.
  attributes.enableExtensionsByDefault = false;
  // The loader has made the context already, with these attributes, to check that the browser
  // can draw (web/loader.js): the browser hands the same one back.
  FitCanvas();  // before the context: its drawing buffer is made once, at the page's size
  context_ = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context_ <= 0) {
    *error = "this browser cannot draw the game (WebGL 2 is not available)";
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  return true;
}

// After the context, a piece a step: the font, the 2D drawing, the sprite atlas, the 3D view and
// its buffer, then the screen that draws with them.
runner::FrontEnd::Opening WebFrontEnd::FinishOpening(std::string* error) {
  try {
    if (parts_.MakeNext()) return Opening::Again;
    screen_ = std::make_unique<render::Screen>(std::move(parts_), !options_.scripted, false);
    screen_->ads().ShowCounts(options_.adCounter);
    screen_->SetShadowCache(options_.shadowCache);
    // The atlas is in the graphics memory now: its file, in the page's memory, would be a
    // second copy for the page's whole life; and the package it came in can go (page.js).
    std::remove(render::SpriteAtlasFile().c_str());
    page_own_files();
  } catch (const std::exception& e) {
    *error = e.what();
    return Opening::Failed;
  }
  current = this;
  page::SetLiveScreen(screen_.get());
  return Opening::Done;
}

WebFrontEnd::~WebFrontEnd() {
  if (current == this) {
    current = nullptr;
    page::SetLiveScreen(nullptr);
  }
  mixer_.reset();
  screen_.reset();
  parts_ = {};  // pieces of a screen that was never made, in the context they were made in
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

// The canvas fills the page (its style says so); its drawing buffer has the page's pixels:
// its CSS size times the device's pixel ratio, followed as the page is resized or turned.
void WebFrontEnd::FitCanvas() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  double ratio = emscripten_get_device_pixel_ratio();
  int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  int currentW = 0, currentH = 0;
  emscripten_get_canvas_element_size(kCanvas, &currentW, &currentH);
  if (currentW != w || currentH != h) emscripten_set_canvas_element_size(kCanvas, w, h);
  width_ = w;
  height_ = h;
  pixelsPerCss_ = {cssW > 0 ? static_cast<float>(w / cssW) : 1.0f, cssH > 0 ? static_cast<float>(h / cssH) : 1.0f};
  if (options_.scripted || options_.renderScale) return;
  float top = render::TopRenderScale(w, h, pixelsPerCss_.x, render::kPagePixelBudget);
  if (!dynamic_)
    dynamic_.emplace(top);
  else if (dynamic_->top() != top)
    dynamic_->SetTop(top);
}

void WebFrontEnd::Attach(engine::World& world) {
  world_ = &world;
  world.device().screenWidth = width_;
  world.device().screenHeight = height_;
  world.device().cssPixelRatio = pixelsPerCss_.x;
  world.device().insets = PageSafeInsets(pixelsPerCss_.y, height_);
  world.device().keyboard = page_has_keyboard() != 0;
  // The player's browser opens addresses; a scripted run only records them.
  if (!options_.scripted) world.device().openUrl = [](const std::string& url) { page_open_url(url.c_str()); };
}

bool WebFrontEnd::BeginFrame(engine::World& world) {
  world_ = &world;
  frameStartMs_ = emscripten_get_now();
  FitCanvas();
  world.device().screenWidth = width_;
  world.device().screenHeight = height_;
  world.device().cssPixelRatio = pixelsPerCss_.x;
  world.device().insets = PageSafeInsets(pixelsPerCss_.y, height_);
  return true;
}

void WebFrontEnd::Present(engine::World& world) {
  world_ = &world;
  if (mixer_) mixer_->Apply(mixer_->Prepare(world));
  double now = emscripten_get_now();
  if (dynamic_ && drewView_ && lastFrameMs_ >= 0) dynamic_->FrameShown(now - lastFrameMs_, now - frameStartMs_);
  lastFrameMs_ = now;
  screen_->NextFrame();
  float scale = dynamic_ ? dynamic_->scale() : fixedScale_;
  bool reduced = dynamic_ && dynamic_->reducedShadows();
  screen_->SetShadowMapSize(render::SceneView::kShadowMapSize / (reduced ? 2 : 1));
  drewView_ = screen_->Draw(world, width_, height_, scale, dynamic_ ? dynamic_->top() : 0.0f);
  if (dynamic_) dynamic_->Drew(drewView_, world.activeSceneIndex());
  world.device().renderScale = scale;
  presented_ = true;
  bool awake = world.device().sleepTimeout == engine::Screen::NeverSleep || screen_->ads().blocking();
  if (awake != wantsAwake_ && !options_.scripted) PageKeepAwake(awake);
  wantsAwake_ = awake;
}

bool WebFrontEnd::ScreenshotPng(const std::string&, std::string* error) {
  *error = "the page takes no screenshots of its own (the browser's, such as a test driver's, show it)";
  return false;
}

bool WebFrontEnd::PointerDown(int pointer, glm::vec2 css) {
  if (options_.scripted) return false;
  glm::vec2 p = Pixels(css);
  bool ads = screen_->ads().PointerDown(p);
  adsHold_[pointer] = ads;
  if (ads) return true;
  return screen_->canvas().PointerDown(p, pointer);
}

void WebFrontEnd::PointerMove(int pointer, glm::vec2 css) {
  if (options_.scripted) return;
  auto it = adsHold_.find(pointer);
  if (it == adsHold_.end()) return;
  if (it->second || screen_->ads().blocking())
    screen_->canvas().Hover({-1, -1});
  else
    screen_->canvas().PointerMove(Pixels(css), pointer);
}

void WebFrontEnd::PointerUp(int pointer, glm::vec2 css) {
  if (options_.scripted) return;
  auto it = adsHold_.find(pointer);
  if (it == adsHold_.end()) return;
  bool ads = it->second;
  adsHold_.erase(it);
  if (ads)
    screen_->ads().PointerUp(Pixels(css));
  else
    screen_->canvas().PointerUp(Pixels(css), pointer);
}

void WebFrontEnd::PointerCancel(int pointer) {
  auto it = adsHold_.find(pointer);
  if (it == adsHold_.end()) return;
  if (!it->second) screen_->canvas().PointerCancel(pointer);
  adsHold_.erase(it);
}

void WebFrontEnd::Hover(glm::vec2 css) {
  if (options_.scripted) return;
  screen_->canvas().Hover(screen_->ads().blocking() ? glm::vec2(-1, -1) : Pixels(css));
}

bool WebFrontEnd::Key(bool down, std::string_view code) {
  if (options_.scripted || !world_) return false;
  if (down && !world_->device().keyboard) world_->device().keyboard = true;  // a keyboard after all
  std::optional<engine::Key> key = KeyOf(code);
  if (!key) return false;
  if (down && screen_->canvas().editing()) return false;  // typing into a field (the page's text input)
  if (*key == engine::Key::Escape && EscapeToAds(down)) return true;
  if (down)
    world_->input().Press(*key);
  else
    world_->input().Release(*key);
  return true;
}

// The phone's back button is the game's Escape, from a device without a keyboard.
bool WebFrontEnd::BackButton(bool down) {
  if (options_.scripted || !world_) return false;
  if (EscapeToAds(down)) return true;
  if (down)
    world_->input().Press(engine::Key::Escape);
  else
    world_->input().Release(engine::Key::Escape);
  return true;
}

// Over a full-screen ad or a form, Escape and the back button are the ad's, as in the window: an
// ad closes once its close button shows (an interstitial or an app-open ad at once, a rewarded
// one once its reward is earned, collected), a form waits for its answer, and the game beneath
// hears neither the press nor its release (it would pause or resume under the ad).
bool WebFrontEnd::EscapeToAds(bool down) {
  if (down) return adsTookEscape_ = screen_->ads().Escape();
  return std::exchange(adsTookEscape_, false);
}

void WebFrontEnd::PageVisible(bool visible) {
  if (hidden_ == !visible) return;
  hidden_ = !visible;
  if (options_.scripted) return;
  // At once: a hidden page runs no frames, and the app must hear that it went away before it
  // stops, as a phone's app does, not together with its return.
  ads_sdk::AppStateNotifier::NotifyNow(visible ? ads_sdk::AppState::Foreground : ads_sdk::AppState::Background);
}

void WebFrontEnd::AudioStart(int rate, int channels) {
  if (!mixer_ || mixer_->rate() != rate || mixer_->channels() != channels)
    mixer_ = std::make_unique<render::Mixer>(rate, channels);
}

void WebFrontEnd::AudioMix(float* out, int frames) {
  if (mixer_) mixer_->Mix(out, frames);
}

}  // namespace

std::unique_ptr<runner::FrontEnd> CreateFrontEnd(const runner::FrontEndOptions& options, std::string* error) {
  auto frontEnd = std::make_unique<WebFrontEnd>(options);
  if (!frontEnd->Open(error)) return nullptr;
  return frontEnd;
}

}  // namespace web

// ---- the page's calls ------------------------------------------------------------------------
using web::current;

extern "C" {

EMSCRIPTEN_KEEPALIVE int sw_pointer_down(int pointer, double x, double y) {
  return current && current->PointerDown(pointer, {static_cast<float>(x), static_cast<float>(y)}) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void sw_pointer_move(int pointer, double x, double y) {
  if (current) current->PointerMove(pointer, {static_cast<float>(x), static_cast<float>(y)});
}
EMSCRIPTEN_KEEPALIVE void sw_pointer_up(int pointer, double x, double y) {
  if (current) current->PointerUp(pointer, {static_cast<float>(x), static_cast<float>(y)});
}
EMSCRIPTEN_KEEPALIVE void sw_pointer_cancel(int pointer) {
  if (current) current->PointerCancel(pointer);
}
EMSCRIPTEN_KEEPALIVE void sw_hover(double x, double y) {
  if (current) current->Hover({static_cast<float>(x), static_cast<float>(y)});
}
EMSCRIPTEN_KEEPALIVE int sw_key(int down, const char* code) { return current && current->Key(down != 0, code) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int sw_back(int down) { return current && current->BackButton(down != 0) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int sw_editing() { return current && current->canvas().editing() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void sw_text(const char* text) {
  if (current) current->canvas().Type(text);
}
EMSCRIPTEN_KEEPALIVE void sw_backspace() {
  if (current) current->canvas().Backspace();
}
EMSCRIPTEN_KEEPALIVE void sw_end_editing() {
  if (current) current->canvas().EndEditing();
}
EMSCRIPTEN_KEEPALIVE void sw_page_visible(int visible) {
  if (current) current->PageVisible(visible != 0);
}
EMSCRIPTEN_KEEPALIVE int sw_wants_awake() { return current && current->wantsAwake() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void sw_audio_start(int rate, int channels) {
  if (current) current->AudioStart(rate, channels);
}
EMSCRIPTEN_KEEPALIVE void sw_audio_mix(float* out, int frames) {
  if (current) current->AudioMix(out, frames);
}
}
