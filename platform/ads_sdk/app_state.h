// The SDK's app-state notifier: tells subscribers when the application moves between the
// background and the foreground, at the next frame boundary (or at once, for a platform that
// runs no frame before the application stops).
#pragma once

#include <functional>
#include <string>

namespace ads_sdk {

enum class AppState { Background, Foreground };
// "Background" or "Foreground".
const char* AppStateName(AppState state);

class AppStateNotifier {
 public:
  using Handler = std::function<void(AppState)>;
  // Returns a token for Unsubscribe.
  static int Subscribe(Handler handler);
  static void Unsubscribe(int token);
  // The platform's side: the application changed state (the scenario command `app`).
  static void Notify(AppState state);
  // The same told at once, between frames: for a platform that runs no frame while the
  // application is away (a browser page hidden), so that it hears of it before it stops rather
  // than together with its return. Changes still waiting for their frame are dropped: this one
  // is newer.
  static void NotifyNow(AppState state);
};

}  // namespace ads_sdk
