// The simulated ad network in the scenario language: the commands `ads`, `consent` and
// `mobileads`, the value `sdk`, the --ads file, and the app-state changes of `app`.
#include "app/runner/args.h"
#include "app/runner/extensions.h"
#include "app/runner/reading.h"
#include "app/runner/run.h"
#include "platform/ads_sdk/network.h"

namespace runner {

namespace {

std::vector<std::string> Words(ArgReader& args) {
  std::vector<std::string> words;
  for (const Token& token : args.Rest()) words.push_back(token.text);
  return words;
}

// Checked when the file is read, against a scratch configuration, so a bad line exits 2
// before any frame; applied to the network when the run reaches it.
CommandSpec NetworkCommand(std::string keyword) {
  return {.parse = [keyword](ArgReader& args) -> Action {
    std::vector<std::string> words = Words(args);
    words.insert(words.begin(), keyword);
    try {
      ads_sdk::NetworkConfig scratch;
      ads_sdk::ApplyCommand(scratch, words);
    } catch (const ads_sdk::ConfigError& e) {
      args.Fail(e.what());
    }
    return [words](Run&) { ads_sdk::Network::Instance().Command(words); };
  }};
}

}  // namespace

void RegisterAdsExtensions(Extensions& x) {
  x.AddCommand("ads", NetworkCommand("ads"));
  x.AddCommand("consent", NetworkCommand("consent"));
  x.AddCommand("mobileads", NetworkCommand("mobileads"));
  x.AddValue("sdk", [](ArgReader& args) -> Evaluator {
    std::vector<std::string> words = Words(args);
    words.insert(words.begin(), "sdk");
    try {
      (void)ads_sdk::Network().Value(words);
    } catch (const ads_sdk::ConfigError& e) {
      args.Fail(e.what());
    }
    return [words](Run&) { return Reading::Text(ads_sdk::Network::Instance().Value(words)); };
  });
  x.AddRunSetup([](Run&) { ads_sdk::Network::Instance().Reset(); });
  x.SetAdsConfigReader([](const std::string& path, Run&) { ads_sdk::Network::Instance().LoadConfigFile(path); });
  x.AddAppStateListener([](AppState state, Run&) {
    ads_sdk::AppStateNotifier::Notify(state == AppState::Background ? ads_sdk::AppState::Background
                                                                    : ads_sdk::AppState::Foreground);
  });
}

}  // namespace runner
