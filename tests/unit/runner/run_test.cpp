// Runs on the test scenes: failure records, the preamble, determinism and extensions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include <fmt/format.h>

#include "app/runner/args.h"
#include "runner_fixture.h"

namespace runner {
namespace {

using runner_test::Play;

// Plays short scenarios in-process and compares the status and the records, each of which is a
// time in seconds, a kind and a text. Play builds a new world for each call, so no scene state
// passes from one case to the next. The extension tests fill an Extensions object first, because
// the parser looks up commands and values there while it reads the text. Their hooks append to a
// Recorder, which shows the order in which setup, commands and app-state changes reached the
// extension.
TEST(Run, ATargetThatDoesNotResolveFailsNamingIt) {
  struct Case {
    std::string_view scenario;
    // The complete record without its newline; the check adds the newline, so a longer message
    // with the same beginning does not match.
    std::string_view record;
  } cases[] = {
      {"frames 1\nprint text Canvas/Nope", "0.000 fail line 2: text Canvas/Nope: Canvas/Nope: no such object"},
      {"frames 1\nclick #Inner", "0.000 fail line 2: #Inner: no active object named \"Inner\""},
      {"expect text @ScenarioProbe.caption == x",
       "0.000 fail line 1: text @ScenarioProbe.caption: expected x, got nothing (@ScenarioProbe.caption: no live "
       "ScenarioProbe)"},
      {"frames 1\nexpect text @ScenarioProbe.targets[7] == x",
       "0.000 fail line 2: text @ScenarioProbe.targets[7]: expected x, got nothing (@ScenarioProbe.targets[7]: "
       "ScenarioProbe.targets[7]: index 7 is outside 'targets' (2 elements))"},
      {"frames 1\nprint text Canvas/Play/..", "0.000 fail line 2: text Canvas/Play/..: Canvas/Play/..: has no Text"},
      {"frames 1\npress #Probe/..", "0.000 fail line 2: #Probe/..: \"Probe\" has no parent"},
      {"frames 1\npress Probe/..", "0.000 fail line 2: Probe/..: no such object"},
      {"frames 1\nrelease #Title/Label", "0.000 fail line 2: #Title/Label: \"Title\" has no child \"Label\""},
      {"frames 1\ncall ParticleSystem.Play", "0.000 fail line 2: ParticleSystem.Play: no live ParticleSystem"},
      {"frames 1\nslide Canvas/Title 1", "0.000 fail line 2: Canvas/Title: has no Slider"},
      {"frames 1\ntype Plain x", "0.000 fail line 2: Plain: has no InputField or Text"},
      {"frames 1\ntrigger enter Probe Plain", "0.000 fail line 2: Plain: has no collider"},
      {"frames 1\nprint volume Probe", "0.000 fail line 2: volume Probe: Probe: has no AudioSource"},
      {"frames 1\nprint camera", "0.000 fail line 2: camera: no follow camera"},
      {"frames 1\nuntil shown Canvas/Gone == true within 0.1",
       "0.100 fail line 2: shown Canvas/Gone: expected true, got nothing (Canvas/Gone: no such object)"},
      {"override ScenarioProbe.other Nowhere\nframes 1",
       "0.000 fail line 1: override ScenarioProbe.other Nowhere: no object at 'Nowhere'"},
  };
  for (const auto& c : cases) {
    auto played = Play(c.scenario);
    EXPECT_EQ(played.status, 1) << c.scenario;
    EXPECT_NE(played.out.find(std::string(c.record) + "\n"), std::string::npos) << c.scenario << "\n" << played.out;
    // The first and the last match coincide only when there is a single one. Both would also be
    // npos without a failure, but the expectation above has excluded that.
    EXPECT_EQ(played.out.find(" fail "), played.out.rfind(" fail ")) << "one failure only:\n" << played.out;
  }
}

TEST(Run, TheFirstFailureEndsTheRun) {
  auto played = Play("frames 1\nexpect scene == A\nexpect scene == B\nprint scene\n");
  EXPECT_EQ(played.status, 1);
  EXPECT_EQ(played.out,
            "0.000 log probe Probe awake: count=1 label=first flag=false\n"
            "0.000 fail line 2: scene: expected A, got RunnerMain\n");
}

TEST(Run, ThePreambleRunsBeforeTheFirstSceneLoads) {
  // Nothing before "frames 1" advances time, so the first three prints run without a scene and
  // read none, -1 and false. The probe's awake record marks the moment the scene loads.
  auto played = Play("print scene\nprint scene-index\nprint exists Probe\nframes 1\nprint scene\n");
  EXPECT_EQ(played.status, 0);
  EXPECT_EQ(played.out,
            "0.000 print scene = none\n"
            "0.000 print scene-index = -1\n"
            "0.000 print exists Probe = false\n"
            "0.000 log probe Probe awake: count=1 label=first flag=false\n"
            "0.000 print scene = RunnerMain\n");
}

TEST(Run, AScenarioOfPreambleLinesStillStartsTheGame) {
  // No line here advances time, yet the first scene is still loaded once the lines are done.
  EXPECT_EQ(Play("store int coinss 3\n").out, "0.000 log probe Probe awake: count=1 label=first flag=false\n");
  // A quit in the preamble ends the run before that load, so not even the probe's record appears.
  EXPECT_EQ(Play("quit\nframes 1\n").out, "");
}

TEST(Run, ErrorLinesAreErrorRecordsAndDoNotFailTheRun) {
  auto played = Play("frames 1\ncall ScenarioProbe.Break\nwait 0.5\nprint scene\n");
  EXPECT_EQ(played.status, 0);
  EXPECT_NE(played.out.find("0.000 error NullReferenceException: "), std::string::npos) << played.out;
  EXPECT_NE(played.out.find("0.500 print scene = RunnerMain"), std::string::npos) << played.out;
}

// A line break in a logged text (an ad's error message, a URL from a scene) must not start a
// record of its own; `logged` still compares with the line as it was written.
TEST(Run, RecordTextsEscapeTheBackslashAndControlCharacters) {
  // The NUL is added as a character of its own because the constructor from a literal would stop
  // at it.
  const std::string raw = std::string("bad\nfail line 1: forged\r\tC:\\dir \x1b[31m\x7f") + '\0' + "end Zo\xc3\xab";
  Extensions extensions;
  RegisterAllExtensions(extensions);
  extensions.AddCommand("say", {.parse = [raw](ArgReader& args) -> Action {
                          args.End();
                          // The action runs after parsing has finished, so it holds its own copy
                          // of the text.
                          return [raw](runner::Run&) {
                            engine::Log::Info(raw);
                            engine::Log::Error(raw);
                          };
                        }});
  auto played = Play("say\n", extensions);
  EXPECT_EQ(played.status, 0) << played.out;
  // Doubling the backslash keeps a literal "\n" in a text distinct from an escaped line break. The
  // two bytes of the UTF-8 letter at the end stay as they are.
  const std::string escaped = "bad\\nfail line 1: forged\\r\\tC:\\\\dir \\x1B[31m\\x7F\\x00end Zo\xc3\xab";
  EXPECT_NE(played.out.find("0.000 log " + escaped + "\n"), std::string::npos) << played.out;
  EXPECT_NE(played.out.find("0.000 error " + escaped + "\n"), std::string::npos) << played.out;
  EXPECT_EQ(played.out.find("\nfail"), std::string::npos) << played.out;
  // The count compares the unescaped text: one info line and one error line make two.
  EXPECT_EQ(engine::Log::Count(raw), 2u);
  EXPECT_EQ(runner::Escaped("plain text"), "plain text");
}

TEST(Output, RecordTimesAreWrittenAsFmtWritesThem) {
  // The values sit where rounding is delicate. 0.0625 lies exactly between 0.062 and 0.063, so the
  // tie has to be resolved as fmt does, and its neighbours must fall to either side. 0.9995 tests
  // the carry into the whole seconds. From 2^52 upwards a double has no fraction left, and 2^52 -
  // 0.5 is the last value below that has one.
  std::vector<double> times = {0.0,
                               -0.0,
                               0.0625,  // halfway between two thousandths, exactly
                               0.1875,
                               0.0005,
                               std::nextafter(0.0625, 0.0),
                               std::nextafter(0.0625, 1.0),
                               std::nextafter(0.0005, 0.0),
                               std::ldexp(1.0, -11),
                               std::ldexp(1.0, -12),
                               0.9995,
                               999.9995,
                               1e-320,
                               std::ldexp(1.0, 52),
                               std::ldexp(1.0, 52) - 0.5,
                               1e300,
                               -1.5,
                               std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
  // Frame times as runs reach them, and values of every size.
  for (double fps : {60.0, 600.0, 30.0}) {
    double t = 0;
    // Adding the step each time builds up the rounding error that a sum of frame times has, which
    // frame / fps would not. At 60 frames per second this reaches about 1000 seconds.
    for (int frame = 0; frame < 60000; ++frame, t += 1.0 / fps) times.push_back(t);
  }
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937_64 random(28);
  for (double scale : {1e-3, 1.0, 1e3, 1e6, 1e12})
    for (int i = 0; i < 20000; ++i) times.push_back(std::uniform_real_distribution<double>(0.0, scale)(random));
  for (double t : times) {
    std::string written;
    AppendSeconds(written, t);
    // On a mismatch the hexadecimal form gives the exact double, which three decimals cannot. The
    // assertion stops at the first of some 280,000 values.
    ASSERT_EQ(written, fmt::format("{:.3f}", t)) << fmt::format("{:a}", t);
  }
}

// An extension's command, value, app-state listener and run set-up, as another subsystem adds them.
struct Recorder {
  std::vector<std::string> events;
};

// The lambdas keep a reference to the recorder, so it must outlive the returned extensions and any
// run played with them.
Extensions WithTestExtensions(Recorder& recorder) {
  Extensions extensions;
  RegisterAllExtensions(extensions);
  extensions.AddCommand("greet", {.parse = [&recorder](ArgReader& args) -> Action {
                          std::string name = args.Next("name").text;
                          // Parsing happens before the run starts, so this refuses the whole
                          // scenario instead of producing a fail record in the middle.
                          if (name == "nobody") args.Fail("greet needs somebody");
                          args.End();
                          return [&recorder, name](Run& run) {
                            recorder.events.push_back("greet " + name);
                            run.Print("hello " + name);
                          };
                        }});
  extensions.AddCommand("pause", {.parse = [](ArgReader& args) -> Action {
                                    double seconds = args.Seconds("seconds");
                                    args.End();
                                    // Runs frames up to the one that lies the given seconds ahead.
                                    // Because the command is marked as advancing time, it also
                                    // ends the preamble.
                                    return [seconds](Run& run) { run.RunThrough(run.FrameAfter(seconds)); };
                                  },
                                  .advancesTime = true});
  extensions.AddValue("dice", [](ArgReader& args) -> Evaluator {
    args.End();
    // Draws from the run's own generator, so the sequence depends on the seed and on how many
    // draws came before.
    return [](Run& run) { return Reading::Int(static_cast<long long>(run.rng()() % 1000)); };
  });
  extensions.AddAppStateListener([&recorder](AppState state, Run& run) {
    recorder.events.push_back(
        fmt::format("{} at {:.3f}", state == AppState::Background ? "background" : "foreground", run.now()));
  });
  extensions.AddRunSetup(
      [&recorder](Run& run) { recorder.events.push_back(fmt::format("setup line {}", run.line())); });
  return extensions;
}

TEST(Extensions, CommandsValuesAndHooksJoinTheLanguage) {
  Recorder recorder;
  Extensions extensions = WithTestExtensions(recorder);
  auto played = Play("greet preamble\npause 0.5\ngreet you\napp background\napp foreground\nprint dice\n", extensions);
  EXPECT_EQ(played.status, 0);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"setup line 0", "greet preamble", "greet you",
                                                       "background at 0.500", "foreground at 0.500"}));
  // The preamble ends at the extension's time-advancing command: the scene loads after "greet preamble".
  EXPECT_EQ(played.out.find("0.000 print hello preamble\n0.000 log probe Probe awake"), 0u) << played.out;
  EXPECT_NE(played.out.find("0.500 print hello you"), std::string::npos) << played.out;
}

TEST(Extensions, AnExtensionsBadArgumentIsABadScenario) {
  Recorder recorder;
  Extensions extensions = WithTestExtensions(recorder);
  try {
    runner_test::Read("frames 1\ngreet nobody\n", extensions);
    FAIL();
  } catch (const ScenarioError& e) {
    EXPECT_STREQ(e.what(), "test.scn:2: greet needs somebody");
  }
  // The value takes no arguments, so its End call refuses the leftover 6.
  EXPECT_THROW(runner_test::Read("print dice 6\n", extensions), ScenarioError);
}

TEST(Extensions, KeywordsAreTakenOnce) {
  Recorder recorder;
  Extensions extensions = WithTestExtensions(recorder);
  // One name is taken by the test's own command, the next two by keywords that exist without it.
  // The empty definitions are enough, as the name alone causes the refusal.
  EXPECT_THROW(extensions.AddCommand("greet", {}), std::logic_error);
  EXPECT_THROW(extensions.AddCommand("wait", {}), std::logic_error);
  EXPECT_THROW(extensions.AddValue("text", {}), std::logic_error);
}

RunOptions Seeded(std::uint64_t seed) {
  RunOptions options;
  options.seed = seed;
  return options;
}

TEST(Determinism, TheSameSeedGivesTheSameRecordsAndAnotherSeedOtherNumbers) {
  Recorder recorder;
  Extensions extensions = WithTestExtensions(recorder);
  // The wait passes the two second mark, so the second tick must be logged at exactly 2.000. Three
  // draws are printed to tell the seeds apart.
  const char* scenario = "frames 1\ncall ScenarioProbe.Tick\nprint dice\nwait 2.5\nprint dice\nprint dice\n";
  auto first = Play(scenario, extensions, Seeded(7));
  auto second = Play(scenario, extensions, Seeded(7));
  auto other = Play(scenario, extensions, Seeded(8));
  EXPECT_EQ(first.out, second.out);
  EXPECT_NE(first.out, other.out);
  EXPECT_NE(first.out.find("2.000 log tick 2"), std::string::npos) << first.out;
}

}  // namespace
}  // namespace runner
