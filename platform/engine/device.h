// Device services: memory size, screen sleep, quitting and opening addresses in the browser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The parts of the screen's edges a notch, rounded corners or the system's bars cover, in dp
// (the browser's safe-area insets; --insets headless). Edge-anchored widgets and banners keep
// inside them; what stretches across the screen still reaches the edge.
struct SafeInsets {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  bool none() const { return left <= 0.0f && top <= 0.0f && right <= 0.0f && bottom <= 0.0f; }
  bool operator==(const SafeInsets&) const = default;
};

class SystemInfo {
 public:
  static int systemMemorySize();  // total system memory in MB
};

// The screen's size in pixels and its density. Every screen counts as 390 density-independent
// pixels (dp) high, whatever its pixel height: banners and anything else sized in dp take the
// same share of the height on every device, and layout checks headless, in the window and in
// the browser page (where CSS pixels are dp) measure alike.
class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static constexpr float kHeightDp = 390.0f;
  static int sleepTimeout();
  static void SetSleepTimeout(int value);

  static int width();
  static int height();
  // Pixels per dp: height / 390.
  static float density();
  static float widthDp();  // width / density()
  static float DpToPixels(float dp);
  static float PixelsToDp(float pixels);
  // Front ends and the runner's --screen set it; sizes below one pixel count as one.
  static void SetSize(int width, int height);
  // The safe-area insets in pixels (the device keeps them in dp).
  static SafeInsets insetsInPixels();
};

class Application {
 public:
  static void Quit();
  // Hands http and https addresses to the device's openUrl (the front end's browser; headless
  // runs only record them); anything else is refused with a warning line. Returns whether the
  // address was handed on.
  static bool OpenURL(std::string_view url);
  // Unscaled time at which the last address was handed on; none before the first.
  static std::optional<double> LastUrlOpenedAt();
  static bool IsSafeUrl(std::string_view url);
  // Why an address is not opened, or "" when it is safe to hand to the system's browser.
  static std::string WhyUnsafeUrl(std::string_view url);
};

}  // namespace engine
