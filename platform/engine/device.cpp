/*
 * Reads and changes the current World's device state: none of these classes holds data of its own,
 * so whichever World is current decides the answer. The screen conversions all follow from the
 * stored pixel height. Opening an address goes through one check, and only an address that passes
 * is recorded, time-stamped and handed on.
 */
#include "device.h"

#include "input_file.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "log.h"
#include "world.h"

namespace engine {

int SystemInfo::systemMemorySize() { return World::Current().device().systemMemoryMB; }

int Screen::sleepTimeout() { return World::Current().device().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { World::Current().device().sleepTimeout = value; }

int Screen::width() { return World::Current().device().screenWidth; }
int Screen::height() { return World::Current().device().screenHeight; }
// A screen 780 pixels high has 780 / 390 = 2 pixels per dp, so a width of 1560 pixels is 780 dp.
float Screen::density() { return static_cast<float>(height()) / kHeightDp; }
float Screen::widthDp() { return static_cast<float>(width()) / density(); }
float Screen::DpToPixels(float dp) { return dp * density(); }
float Screen::PixelsToDp(float pixels) { return pixels / density(); }
void Screen::SetSize(int width, int height) {
  DeviceState& device = World::Current().device();
  // At least one pixel each way keeps density() above zero, which widthDp() and PixelsToDp()
  // divide by.
  device.screenWidth = std::max(width, 1);
  device.screenHeight = std::max(height, 1);
}

SafeInsets Screen::insetsInPixels() {
  const SafeInsets& dp = World::Current().device().insets;
  float d = density();
  return {dp.left * d, dp.top * d, dp.right * d, dp.bottom * d};
}

void Application::Quit() { World::Current().device().quitRequested = true; }

bool Application::IsSafeUrl(std::string_view url) { return WhyUnsafeUrl(url).empty(); }

std::string Application::WhyUnsafeUrl(std::string_view url) {
  auto startsWith = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return "only http and https addresses are opened";
  // Control characters and blanks have no place in an address handed to another program.
  for (char ch : url)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f)
      return "an address may hold no blank or control character";
  return {};
}

std::optional<double> Application::LastUrlOpenedAt() { return World::Current().device().lastUrlOpenedAt; }

bool Application::OpenURL(std::string_view url) {
  if (std::string why = WhyUnsafeUrl(url); !why.empty()) {
    Log::Warning(fmt::format("Refused to open '{}': {}.", Excerpt(url, 200), why));
    return false;
  }
  auto& device = World::Current().device();
  device.openedUrls.emplace_back(url);
  device.lastUrlOpenedAt = World::Current().unscaledTime();
  // The hook may be unset; the address is then still recorded and counts as opened.
  if (device.openUrl) device.openUrl(std::string(url));
  return true;
}

}  // namespace engine
