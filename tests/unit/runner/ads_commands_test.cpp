// The simulated network's commands and values in the scenario language: bad lines are refused
// when the file is read, naming the command; good ones change the settings when reached.
#include <gtest/gtest.h>

#include "platform/ads_sdk/network.h"
#include "runner_fixture.h"

namespace runner {
namespace {

using ads_sdk::Format;

// Each bad line is tried as a scenario of its own, so one refusal cannot hide the next. Reading
// alone has to raise the error; nothing here is played.
TEST(AdsCommands, BadLinesNameTheCommandAndTheFault) {
  Extensions extensions;
  // The extensions are filled before the loop and handed to every Read, so the cases are all
  // judged against the same set of commands.
  RegisterAllExtensions(extensions);
  struct Bad {
    const char* line;
    // A fragment that must occur somewhere in the error text. Some cases give it with the command
    // in front, others just the part that tells the fault.
    const char* message;
  } cases[] = {
      {"ads rewarded load sometimes", "ads rewarded load sometimes: expected fill, error, empty or never"},
      {"ads video load fill", "ads video load fill: unknown format \"video\""},
      {"ads banner load fill later 2", "expected \"after S\" at the end"},
      {"ads banner load fill after", "too few words"},
      {"ads banner colour red",
       "expected load, showable, show, fill-rate, timeout, validity, refresh, paid, cap, age or click"},
      {"ads banner refresh 10", "ads banner refresh 10: expected 0 (no refresh) or seconds from 30 to 120, got \"10\""},
      {"ads banner refresh 121", "expected 0 (no refresh) or seconds from 30 to 120, got \"121\""},
      {"ads interstitial cap 2 in 60", "ads interstitial cap 2 in 60: expected \"cap N per S\""},
      {"ads interstitial cap 0 per 60", "impressions"},
      {"ads viewer close after -1", "ads viewer close after -1: expected seconds, got \"-1\""},
      {"ads viewer reward maybe", "expected yes, no, before-close or after-close"},
      {"ads interstitial show ok now", "unexpected \"now\""},
      {"consent can-request maybe", "expected yes or no, got \"maybe\""},
      {"consent nod yes", "expected can-request, update, form, after-form, privacy-form, region or test-device"},
      {"consent test-device maybe", "expected yes or no, got \"maybe\""},
      {"expect sdk npa all == true", "expected one format"},
      {"mobileads init status after", "too few words"},
      {"mobileads adapter A sleepy", "expected ready or notready"},
      {"expect sdk loads video == 1", "unknown format \"video\""},
      {"expect sdk last-unit all == none", "expected one format"},
      {"expect sdk colour == 1", "unknown sdk value"},
  };
  for (auto& c : cases) {
    try {
      // The second line is a well-formed command, so the case's own line is the one thing to
      // complain about.
      runner_test::Read(std::string(c.line) + "\nframes 1\n", extensions);
      // This records a failure without leaving the test, so the remaining cases still run. An
      // exception of a type other than ScenarioError is not caught here and would end the loop.
      ADD_FAILURE() << "read without complaint: " << c.line;
    } catch (const ScenarioError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.line << "\n  gave: " << e.what();
    }
  }
}

// Plays a script to its end, then looks at the configuration it left in the shared network. The
// order of the script's lines matters: "all" sets the formats first, and the app_open line then
// replaces that answer for one of them.
TEST(AdsCommands, SettingsChangeWhenTheLineIsReachedAndKeepTheDelayUnlessTold) {
  auto played = runner_test::Play(
      "ads all load error\n"
      "ads app_open load fill after 2\n"
      "ads rewarded showable no\n"
      "ads viewer close after 7\n"
      "consent update error after 1.5\n"
      "mobileads adapter SimulatedNetworkAdapter notready\n"
      "mobileads adapter Second ready\n"
      "frames 1\n"
      "expect sdk loads all == 0\n");
  // A status of 0 also covers the script's closing expectation on the load count; the output is
  // printed if it fails.
  EXPECT_EQ(played.status, 0) << played.out;
  const ads_sdk::NetworkConfig& config = ads_sdk::Network::Instance().config;
  EXPECT_EQ(config.of(Format::Banner).load, ads_sdk::LoadAnswer::Error);
  // The "all" line gave no "after", so the half second is the delay that stood before it. App open
  // below was told 2 and has 2.
  EXPECT_EQ(config.of(Format::Banner).loadAfter, 0.5);
  EXPECT_EQ(config.of(Format::AppOpen).load, ads_sdk::LoadAnswer::Fill);
  EXPECT_EQ(config.of(Format::AppOpen).loadAfter, 2);
  EXPECT_FALSE(config.of(Format::Rewarded).showable);
  // The script turned showable off for rewarded alone, so another format must keep its own value.
  EXPECT_TRUE(config.of(Format::Interstitial).showable);
  EXPECT_EQ(config.viewer.closeAfter, 7);
  EXPECT_FALSE(config.consent.updateOk);
  EXPECT_EQ(config.consent.updateAfter, 1.5);
  // Asserted, because the next lines index the list and would read past its end if it were
  // shorter.
  ASSERT_EQ(config.init.adapters.size(), 2u);
  EXPECT_EQ(config.init.adapters[0].state, ads_sdk::AdapterState::NotReady);
  EXPECT_EQ(config.init.adapters[1].name, "Second");
  // The configuration lives in a single instance that outlasts the played script. It is reset
  // after the last check so that these answers do not reach a later test in the same process.
  ads_sdk::Network::Instance().Reset();
}

}  // namespace
}  // namespace runner
