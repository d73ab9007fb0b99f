// Analytics start-up and event logging against the SDK stand-in, in worlds built in code.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "platform/analytics_sdk/analytics.h"
#include "platform/engine/engine.h"
#include "services/FireBaseInitializer.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/InAppReview.h"

namespace {

using engine::Ref;
using game::FirebaseAnalyticsHandler;
using game::FireBaseInitializer;

// Start-up and logging run against an SDK double that records what reaches it, so the tests can
// tell an event that was sent from one that was dropped. A typical test sets the outcome and delay
// of the dependency check, launches a world whose scenes create the initializer and the handler,
// advances it in fixed frames, then reads analytics::Records() or the captured log lines. The SDK
// settings must be made before Launch, because the check starts from there. The records and the
// Instance members are shared by the whole process, so the fixture resets the SDK around each of
// its tests.
constexpr double kFrame = 1.0 / 60.0;

// The installed sink holds this object's address, so a capture must stay where it was built until
// its destructor puts the earlier sinks back. Captures may nest, provided the inner one ends
// first.
struct LogCapture {
  std::vector<std::pair<engine::LogKind, std::string>> lines;
  std::vector<engine::LogSink> previous;
  LogCapture() {
    previous = engine::Log::SetSink(
        [this](engine::LogKind kind, std::string_view line) { lines.emplace_back(kind, std::string(line)); });
  }
  ~LogCapture() { engine::Log::RestoreSinks(std::move(previous)); }
  int Count(engine::LogKind kind, std::string_view line) const {
    int n = 0;
    // The comparisons bind tighter than && and +=, so each entry adds 1 or 0. The whole line has
    // to match; text that merely contains it does not count.
    for (auto& [k, l] : lines) n += k == kind && l == line;
    return n;
  }
};

// Scene 0 holds the service object (initializer and handler, as in the first scene); scene 1
// holds a second pair, as a later scene that carries its own copy would.
struct ServiceWorld {
  engine::World world;
  // Both are empty until their scene's builder has run, and they test false again once the object
  // has been destroyed.
  Ref<engine::GameObject> services, later;

  // The builders run later, when a scene loads. They therefore copy debugMode, whose parameter is
  // gone by then, and capture this, which ties the world to its address.
  explicit ServiceWorld(bool debugMode = false) {
    world.SetBuildList({
        {"Start",
         [this, debugMode](engine::World& w) {
           services = w.CreateObject("FirebaseManager");
           services->AddComponent<FireBaseInitializer>();
           services->AddComponent<FirebaseAnalyticsHandler>();
           // Without debug mode no AdsController exists at all, so the other tests also cover a
           // handler that finds none.
           if (debugMode) {
             auto ads = w.CreateObject("AdsController");
             ads->AddComponent<game::AdsController>()->DebugMode = true;
           }
         }},
        {"Later",
         [this](engine::World& w) {
           later = w.CreateObject("FirebaseManager2");
           later->AddComponent<FireBaseInitializer>();
           later->AddComponent<FirebaseAnalyticsHandler>();
         }},
    });
  }
  void Launch() {
    world.Launch();
    world.Tick(kFrame);
  }
  void Seconds(double s) {
    // The small tolerance keeps rounding in the running sum from adding a frame: 0.1 s gives 6
    // ticks and 0.5 s gives 30. A length of zero gives none.
    for (double t = 0; t < s - 1e-9; t += kFrame) world.Tick(kFrame);
  }
  // Goes through the static Instance and not through services, so it may be called only once a
  // launched scene has created a handler.
  FirebaseAnalyticsHandler& handler() { return *FirebaseAnalyticsHandler::Instance; }
};

// The log member is built before SetUp and destroyed after TearDown, so lines written during
// either reset are captured too.
class Analytics : public ::testing::Test {
 protected:
  void SetUp() override { analytics::Reset(); }
  void TearDown() override { analytics::Reset(); }
  LogCapture log;
};

TEST_F(Analytics, AvailableDependenciesStartCollection) {
  // The check takes 0.5 s. Launch runs a single frame, about 0.017 s, so both flags must still be
  // false; the further 0.6 s carries the clock past the delay.
  analytics::ConfigureDependencies({analytics::DependencyStatus::Available, 0.5});
  ServiceWorld run;
  run.Launch();
  EXPECT_FALSE(run.handler().isInitialized);
  EXPECT_FALSE(FireBaseInitializer::Instance->_firebaseInitialized);

  run.Seconds(0.6);
  EXPECT_TRUE(run.handler().isInitialized);
  EXPECT_TRUE(FireBaseInitializer::Instance->_firebaseInitialized);
  const auto& sdk = analytics::Records();
  EXPECT_EQ(sdk.dependencyChecks, 1u);
  EXPECT_TRUE(sdk.collectionEnabled);
  EXPECT_EQ(sdk.userProperties.at(std::string(analytics::kUserPropertySignUpMethod)), "Google");
  EXPECT_EQ(sdk.sessionTimeout, std::chrono::seconds(30 * 60));
  // Without debug mode the handler writes nothing.
  EXPECT_EQ(log.Count(engine::LogKind::Log, "Enabling data collection."), 0);
}

TEST_F(Analytics, NothingReachesTheSdkBeforeTheCheckHasSucceeded) {
  analytics::ConfigureDependencies({analytics::DependencyStatus::Available, 1.0});
  ServiceWorld run;
  run.Launch();
  // One call for each way of logging, all made while the 1 s check is pending, so a path without
  // the guard would leave an event in the records.
  run.handler().LogFirebaseEvent("early");
  run.handler().LogFirebaseEvent("early", "k", "v");
  run.handler().LogFirebaseEvent_Group("early", 1, {"k"}, {"v"});
  run.Seconds(1.1);
  EXPECT_TRUE(analytics::Records().events.empty());  // dropped, not queued

  run.handler().LogFirebaseEvent("level_start", "level", "2");
  // This has to be an ASSERT, since back() on an empty vector is undefined.
  ASSERT_EQ(analytics::Records().events.size(), 1u);
  EXPECT_EQ(analytics::Describe(analytics::Records().events.back()), "level_start level=2");
}

TEST_F(Analytics, UnavailableDependenciesWriteTheErrorLineAndKeepAnalyticsOff) {
  struct Case {
    analytics::DependencyStatus status;
    const char* line;
  };
  for (const Case& c : {Case{analytics::DependencyStatus::UnavailableMissing,
                             "Could not resolve all Firebase dependencies: UnavailableMissing"},
                        Case{analytics::DependencyStatus::UnavailableOther,
                             "Could not resolve all Firebase dependencies: UnavailableOther"}}) {
    // SetUp runs once per test, not once per case, so the loop clears the SDK itself. The captured
    // log is not cleared, but the two cases expect different lines and each count stays at 1.
    analytics::Reset();
    analytics::ConfigureDependencies({c.status, 0.2});
    ServiceWorld run;  // the error line goes out whatever the debug setting
    run.Launch();
    run.Seconds(0.5);
    EXPECT_EQ(log.Count(engine::LogKind::Error, c.line), 1);
    EXPECT_FALSE(run.handler().isInitialized);
    EXPECT_FALSE(FireBaseInitializer::Instance->_firebaseInitialized);
    EXPECT_FALSE(analytics::Records().collectionEnabled);
    run.handler().LogFirebaseEvent("dropped");
    EXPECT_TRUE(analytics::Records().events.empty());
  }
}

TEST_F(Analytics, ALaterSceneRunsNoSecondCheckAndItsHandlerRemovesItself) {
  ServiceWorld run;
  run.Launch();
  run.Seconds(0.1);
  // Both instances are remembered before the load, so that the comparisons below show the same
  // objects are still in charge and not replacements.
  auto first = FirebaseAnalyticsHandler::Instance;
  auto firstInitializer = FireBaseInitializer::Instance;

  run.world.LoadScene("Later");
  // Running on for half a second gives the second pair time to start, so that a second check would
  // show up in the count.
  run.Seconds(0.5);
  EXPECT_TRUE(run.services) << "the root service object is kept across loads";
  EXPECT_EQ(analytics::Records().dependencyChecks, 1u);
  EXPECT_EQ(FireBaseInitializer::Instance, firstInitializer);
  ASSERT_TRUE(run.later);
  EXPECT_TRUE(run.later->GetComponent<FireBaseInitializer>()) << "a second initializer stays in place";
  // Only the duplicate handler component goes. Its object and the initializer beside it stay,
  // while Instance still names the first initializer.
  EXPECT_FALSE(run.later->GetComponent<FirebaseAnalyticsHandler>());
  EXPECT_EQ(FirebaseAnalyticsHandler::Instance, first);
}

// Only a root object keeps itself: an initializer further down goes with its scene.
TEST_F(Analytics, AnInitializerUnderAParentIsNotKept) {
  engine::World world;
  Ref<engine::GameObject> child;
  world.SetBuildList({{"Start",
                       [&](engine::World& w) {
                         auto parent = w.CreateObject("Services");
                         // Passing a parent is what makes this object a non-root, the one
                         // difference from the services object in ServiceWorld.
                         child = w.CreateObject("FirebaseManager", parent.get());
                         child->AddComponent<FireBaseInitializer>();
                         child->AddComponent<FirebaseAnalyticsHandler>();
                       }},
                      {"Next", [](engine::World& w) { w.CreateObject("Empty"); }}});
  world.Launch();
  world.Tick(kFrame);
  world.Tick(kFrame);
  EXPECT_EQ(FireBaseInitializer::Instance, child->GetComponent<FireBaseInitializer>());
  EXPECT_TRUE(FirebaseAnalyticsHandler::Instance->isInitialized);
  world.LoadScene("Next");
  world.Tick(kFrame);
  // The reference turns false because the object went with its scene. Instance empties as well, so
  // a later scene would not find a dead initializer there.
  EXPECT_FALSE(child);
  EXPECT_FALSE(FireBaseInitializer::Instance);
  EXPECT_TRUE(world.keptRoots().empty());
}

TEST_F(Analytics, DebugModeWritesTheHandlersLines) {
  ServiceWorld run(/*debugMode=*/true);
  run.Launch();
  run.Seconds(0.1);
  // Exactly one line per start: a count of 2 would mean that initialization had run twice.
  EXPECT_EQ(log.Count(engine::LogKind::Log, "Enabling data collection."), 1);
  EXPECT_EQ(log.Count(engine::LogKind::Log, "Set user properties."), 1);
}

TEST_F(Analytics, EventGroups) {
  ServiceWorld run;
  run.Launch();
  run.Seconds(0.1);
  ASSERT_TRUE(run.handler().isInitialized);

  // A count of zero with empty arrays is valid and still logs the event, just without parameters.
  run.handler().LogFirebaseEvent_Group("empty", 0, {}, {});
  // The count decides how many pairs are sent, not the array lengths. With 2, the third name and
  // value are ignored and the event reads a=1,b=2.
  run.handler().LogFirebaseEvent_Group("two", 2, {"a", "b", "unused"}, {"1", "2", "x"});
  const auto& events = analytics::Records().events;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "empty");
  EXPECT_TRUE(events[0].parameters.empty());
  EXPECT_EQ(analytics::Describe(events[1]), "two a=1,b=2");
}

TEST_F(Analytics, AShortParameterArrayIsAnIndexErrorWithNothingLogged) {
  ServiceWorld run;
  run.Launch();
  run.Seconds(0.1);
  auto handler = FirebaseAnalyticsHandler::Instance;
  // As a scene binding or SDK callback would call it: inside the world's error boundary.
  run.world.Post("short names", [handler] { handler->LogFirebaseEvent_Group("ev", 3, {"a", "b"}, {"1", "2", "3"}); });
  // Here the names suffice and the values run out: index 1 is asked of an array of one. The case
  // above fails on the names instead, at index 2.
  run.world.Post("short values", [handler] { handler->LogFirebaseEvent_Group("ev", 2, {"a", "b"}, {"1"}); });
  run.world.Post("negative", [handler] { handler->LogFirebaseEvent_Group("ev", -1, {}, {}); });
  run.world.Tick(kFrame);
  // The first two pairs of "short names" are complete, yet no partial event may appear: the arrays
  // have to be read in full before anything is sent.
  EXPECT_TRUE(analytics::Records().events.empty());
  int errors = 0;
  for (auto& [kind, line] : log.lines)
    errors += kind == engine::LogKind::Error && line.find("IndexOutOfRangeException") != std::string::npos;
  // Three errors from three posts also show that one failing post does not stop the ones queued
  // after it.
  EXPECT_EQ(errors, 3);
  run.handler().LogFirebaseEvent("after");
  EXPECT_EQ(analytics::Records().events.size(), 1u);
}

TEST_F(Analytics, EventsAreAppendedToTheOutboxOneLineEach) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  // Removing it first clears what an earlier process with the same id may have left.
  auto folder = std::filesystem::temp_directory_path() / ("sitework-outbox-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  auto path = folder / analytics::kOutboxFileName;
  {
    // The temporary stream closes at the end of this statement, so the line is on disk before the
    // SDK opens the file. It must survive, which shows that the outbox is appended to and not
    // truncated.
    std::ofstream(path) << R"({"time":0,"name":"earlier run","parameters":[]})"
                        << "\n";
  }
  // Opens the file to everybody on purpose, so that the 0600 found at the end must come from the
  // SDK narrowing the mode.
  std::filesystem::permissions(path, std::filesystem::perms::all);

  analytics::SetDataFolder(folder.string());
  ServiceWorld run;
  run.Launch();
  run.Seconds(0.5);
  run.handler().LogFirebaseEvent("plain");
  // The names are given out of alphabetical order to expose any sorting. The byte 0xff is not
  // valid UTF-8, and the line written for it must still parse as JSON.
  run.handler().LogFirebaseEvent_Group("pair", 2, {"b", "a"}, {"2", std::string("\xff", 1)});

  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "earlier run");
  EXPECT_EQ(lines[1]["name"], "plain");
  EXPECT_TRUE(lines[1]["parameters"].empty());
  // No frame has run since the event was logged, so its time must equal the world's current
  // unscaled time, roughly 0.52 s after launch.
  EXPECT_NEAR(lines[2]["time"].get<double>(), run.world.unscaledTime(), 1e-9);
  EXPECT_GT(lines[2]["time"].get<double>(), 0.4);
  EXPECT_EQ(lines[2]["parameters"][0]["name"], "b");  // in the caller's order
  EXPECT_EQ(lines[2]["parameters"][1]["name"], "a");
  EXPECT_EQ(lines[2]["parameters"][0]["value"], "2");

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  analytics::Reset();
  std::filesystem::remove_all(folder);
}

// An outbox that is a link is never written through: the events stay in memory, with a warning.
TEST_F(Analytics, TheOutboxIsNeverWrittenThroughALink) {
  auto folder = std::filesystem::temp_directory_path() / ("sitework-outbox-link-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "elsewhere") << "kept\n";
  std::filesystem::create_symlink(folder / "elsewhere", folder / analytics::kOutboxFileName);
  // Hides the fixture's capture, so the search below sees only lines written from here on. It is
  // declared before the world and so outlives it.
  LogCapture log;
  analytics::SetDataFolder(folder.string());
  ServiceWorld run;
  run.Launch();
  run.handler().LogFirebaseEvent("plain");
  std::ifstream in(folder / "elsewhere");
  // The extra parentheses around the first argument stop the compiler from reading this line as a
  // function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "kept\n");
  EXPECT_EQ(analytics::Records().events.size(), 1u);
  bool warned = false;
  for (auto& [kind, line] : log.lines)
    warned = warned || line.find("analytics outbox open failed") != std::string::npos;
  EXPECT_TRUE(warned);
  analytics::Reset();
  std::filesystem::remove_all(folder);
}

// The game in its own process: the events a scripted session logs are in the outbox of its
// data folder, in order, once the process has gone.
TEST_F(Analytics, AScriptedSessionLeavesItsEventsInTheDataFolder) {
  auto data = std::filesystem::temp_directory_path() / ("sitework-outbox-run-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  const std::string scenario = std::string(SITEWORK_SOURCE_DIR) + "/tests/scenarios/services/analytics_start.scn";
  const std::string command =
      fmt::format("'{}' --scenario '{}' --data-dir '{}' > /dev/null 2>&1", SITEWORK_BINARY, scenario, data.string());
  // system() returns only after the child has ended, so the file read next is final. The command
  // is printed on failure because the child's own output is discarded.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::ifstream in(data / analytics::kOutboxFileName);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "tutorial_begin");
  EXPECT_EQ(lines[1]["name"], "level_start");
  EXPECT_EQ(lines[1]["parameters"], nlohmann::json::parse(R"([{"name":"level","value":"2"}])"));
  EXPECT_EQ(lines[2]["name"], "menu_open");
  // Unscaled seconds since launch: the first comes after the check's 1.5 s, the last in the menu.
  EXPECT_GE(lines[0]["time"].get<double>(), 1.5 - 1e-6);
  EXPECT_GE(lines[2]["time"].get<double>(), 7.0 - 1e-6);
  std::filesystem::remove_all(data);
}

// Uses plain TEST, as neither the SDK nor the log is involved. Unlike the duplicate analytics
// handler, a second review component takes its whole object with it.
TEST(InAppReview, ASecondOneRemovesItsObject) {
  engine::World world;
  Ref<engine::GameObject> first, second;
  world.SetBuildList({{"Start", [&](engine::World& w) {
                         first = w.CreateObject("Review");
                         first->AddComponent<game::InAppReview>();
                         second = w.CreateObject("Review2");
                         second->AddComponent<game::InAppReview>();
                       }}});
  world.Launch();
  world.Tick(kFrame);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(game::InAppReview::Instance(), first->GetComponent<game::InAppReview>());
}

}  // namespace
