// Scenarios that cannot be read: each is refused whole, naming the file, the line and the fault.
#include <gtest/gtest.h>

#include "runner_fixture.h"
#include "support/game_registry.h"

namespace runner {
namespace {

using runner_test::Read;

// Feeds faulty and valid scenario text to the parser and checks the errors or the parsed steps,
// without playing anything. The table pairs one bad line with a part of its message, and a loop
// places each between good lines so that the reported line number is known. Valid input is covered
// by one text that mixes the accepted shapes, and unreadable paths go through the file loader. In
// each failing case a ScenarioError has to arrive; a normal return is recorded as a failure.
struct BadLine {
  std::string_view line;
  // A part of the message, not all of it, so an entry may give just the words that identify the
  // fault.
  std::string_view problem;
};

// Three good lines come first, so every message must name line 4.
constexpr std::string_view kHeader = "# a scenario\n\nframes 1   # a comment\n";

// Types, fields, operations and argument counts are checked against the registry while reading, so
// a wrong one is found although no scene is loaded. The last two entries hold a control character
// and a byte that is not UTF-8.
const BadLine kBadLines[] = {
    {"clik Canvas/Play", "unknown command \"clik\""},
    {"\"wait\" 1", "a line starts with a command"},
    {"wait", "missing seconds"},
    {"wait soon", "seconds must be a number, got \"soon\""},
    {"wait -1", "seconds must be from 0 to 1000000 seconds"},
    {"frames 1.5", "frame count must be a whole number"},
    {"frames 1 2", "unexpected \"2\""},
    {"expect text", "missing comparison"},
    {"expect text Canvas/Title", "missing comparison (==, !=, <, <=, >, >=)"},
    {"expect text Canvas/Title ==", "missing value to compare with after =="},
    {"expect == 3", "missing value before the comparison"},
    {"expect text Canvas/Title == a b", "unexpected \"b\""},
    {"expect texts Canvas/Title == a", "unknown value \"texts\""},
    {"expect \"text\" Canvas/Title == a", "expected a value such as text or active"},
    {"expect text Canvas/Title < abc", "< compares numbers; \"abc\" is not one"},
    {"expect position.w Probe == 1", "position takes a suffix .x .y .z, not .w"},
    {"expect size.x Canvas == 1", "size takes a suffix .w .h, not .x"},
    {"expect text.x Canvas == 1", "unknown value \"text.x\""},
    {"expect field.x ScenarioProbe.count == 1", "field.x needs a vector field; ScenarioProbe.count is not one"},
    {"expect field.w ScenarioProbe.offset == 1", "field takes a suffix .x .y .z, not .w"},
    {"expect timescale now == 1", "unexpected \"now\""},
    {"until scene == X within", "missing seconds after within"},
    {"until scene == X after 3", "unexpected \"after\""},
    {"print", "missing value"},
    {"print text", "missing target"},
    {"print text @Nope.field", "no component type \"Nope\""},
    {"print text @ScenarioProbe.nope", "ScenarioProbe.nope: ScenarioProbe has no field 'nope'"},
    {"print text @ScenarioProbe.count", "@ScenarioProbe.count does not refer to an object"},
    {"print text @ScenarioProbe.settings.bogus", "'settings' has no field 'bogus'"},
    {"print field ScenarioProbe.numbers.x", "'numbers' is not a record"},
    {"print field ScenarioProbe.count[0]", "'count' is not a list"},
    {"print field ScenarioProbe.numbers[x]", "'x' is not an index in 'numbers[x]'"},
    {"print field ScenarioProbe.numbers[0]x", "unexpected 'x' in 'numbers[0]x'"},
    {"print field ScenarioProbe", "expected Type.field"},
    {"print field ScenarioProbe.", "missing field name"},
    {"print text Canvas//Title", "empty name between slashes"},
    {"print text Canvas/", "empty name between slashes"},
    {"print text ../Canvas", "must start at a root object"},
    {"print text #", "missing object name after #"},
    {"print pref double x", "stored type must be int or float or string"},
    {"print pref int", "missing key"},
    {"print enabled NoType Probe", "no component type \"NoType\""},
    {"print logged", "missing log line"},
    {"print camera far", "unexpected \"far\""},
    {"key Q1", "unknown key \"Q1\""},
    {"call ScenarioProbe.Nope", "ScenarioProbe has no operation \"Nope\""},
    {"call ScenarioProbe.Add", "ScenarioProbe.Add takes no 0 arguments"},
    {"call ScenarioProbe.Add x", "argument 1 of ScenarioProbe.Add: 'x' is not an integer"},
    {"call ScenarioProbe.Mix 1 2 yes text", "argument 3 of ScenarioProbe.Mix: 'yes' is not true or false"},
    {"call Probe", "expected Type.Method"},
    {"slide Canvas/Volume high", "slider value must be a number"},
    {"type Canvas/Name", "missing text"},
    {"type Canvas/Name \"open", "a quoted text is not closed"},
    {"type Canvas/Name \"a\"b", "a closing quote must be followed by a blank"},
    {"trigger into Probe Crate", "contact must be enter or exit, got \"into\""},
    {"trigger enter Probe", "missing other target"},
    {"app sleep", "application state must be background or foreground"},
    {"override ScenarioProbe.count abc", "\"abc\" is not a JSON value"},
    {"override ScenarioProbe.count 1.5", "\"1.5\" does not fit int"},
    {"override ScenarioProbe.mode Sleeping", "does not fit"},
    {"override ScenarioProbe.numbers [1,\"a\"]", "does not fit"},
    {"override ScenarioProbe.nope 1", "ScenarioProbe has no field 'nope'"},
    {"override ScenarioProbe.count", "missing value"},
    {"store int coins 3000000000", "the value must be a whole number from -2147483648 to 2147483647"},
    {"store long coins 1", "stored type must be int or float or string"},
    {"store float volume loud", "the value must be a number"},
    {"store string name", "missing text"},
    {"device memory lots", "megabytes must be a whole number"},
    {"device disk 1", "device setting must be memory"},
    {"quit now", "unexpected \"now\""},
    {"wait 1\x01", "control character"},
    {"print text \xff", "not UTF-8"},
};

TEST(ScenarioErrors, EveryBadLineIsRefusedWithFileLineAndFault) {
  Extensions extensions;
  RegisterAllExtensions(extensions);
  for (const BadLine& bad : kBadLines) {
    // The comment, the blank line and the frames line of the header all count, which puts the bad
    // line at 4. A good line follows, so the fault is not at the end of the file.
    std::string text = std::string(kHeader) + std::string(bad.line) + "\nframes 1\n";
    try {
      Read(text, extensions);
      // Reached only if the line was accepted. The failure is not fatal, so the rest of the table
      // is still tried.
      ADD_FAILURE() << "read without complaint: " << bad.line;
    } catch (const ScenarioError& e) {
      EXPECT_EQ(e.line(), 4) << bad.line;
      std::string message = e.what();
      // The number is checked in the text as well as through line(), because the text is what a
      // user gets to see.
      EXPECT_TRUE(message.starts_with("test.scn:4: ")) << message;
      EXPECT_NE(message.find(bad.problem), std::string::npos) << bad.line << "\n  gave: " << message;
    }
  }
}

TEST(ScenarioErrors, GoodLinesOfEveryShapeAreRead) {
  Extensions extensions;
  RegisterAllExtensions(extensions);
  // Eleven lines, of which the opening comment and the one made of blanks and a tab give no step.
  // The targets in the overrides and the until need not exist, since reading does not look into a
  // scene.
  std::string text =
      "\xEF\xBB\xBF# a byte-order mark and CRLF line ends are fine\r\n"
      "store int coinss 10\r\n"
      "override ScenarioProbe.settings {\"delay\":3,\"steps\":[1]}\r\n"
      "override ScenarioProbe.targets [\"Canvas/Play\",null]\r\n"
      "override ScenarioProbe.other \"Canvas/Play\"\r\n"
      "wait 0.5\r\n"
      "until text \"Canvas/Title\" == \"Hello there\" within 2 # and a comment\r\n"
      "expect position.y @ScenarioProbe.targets[0]/.. >= -1\r\n"
      "print enabled BoxCollider Probe\r\n"
      "   \t  \r\n"
      "call ScenarioProbe.Mix -3 +0.5 false \"\"\r\n";
  Scenario scenario = Read(text, extensions);
  ASSERT_EQ(scenario.steps.size(), 9u);
  EXPECT_FALSE(scenario.steps[3].advancesTime);
  EXPECT_TRUE(scenario.steps[4].advancesTime);
  EXPECT_EQ(scenario.steps[5].line, 7);
  // The step keeps its quotes but loses the trailing comment, the blank before it and the carriage
  // return.
  EXPECT_EQ(scenario.steps[5].text, "until text \"Canvas/Title\" == \"Hello there\" within 2");
}

TEST(ScenarioErrors, AMissingFileOrAFolderIsNamed) {
  // Left empty, because both paths fail before any keyword would be looked up.
  Extensions extensions;
  const std::string folder = ::testing::TempDir();
  // The pair type is spelled out because the loop cannot deduce one from nested braces.
  for (auto [path, problem] : {std::pair<std::string, std::string>{"/nonexistent/play.scn", "cannot read the file"},
                               {folder, "is a folder, not a file"}}) {
    try {
      LoadScenarioFile(path, extensions, test_support::GameRegistry());
      ADD_FAILURE() << path << " was read";
    } catch (const ScenarioError& e) {
      // Matching at position 0 requires the path first and the fault right after it: a file that
      // could not be read has no line to name.
      EXPECT_EQ(std::string(e.what()).rfind(path + ": " + problem, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace runner
