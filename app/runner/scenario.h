// Scenario files: one command a line, read and checked whole before the run starts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/extensions.h"

namespace engine::reflect {
class Registry;
}

namespace runner {

struct Step {
  int line = 0;
  std::string text;  // the command as written, without its comment
  bool advancesTime = false;
  Action action;
};

struct Scenario {
  std::string file;
  std::vector<Step> steps;
};

// A scenario that cannot be read: what() is "FILE:LINE: PROBLEM" (or "FILE: PROBLEM").
class ScenarioError : public std::runtime_error {
 public:
  ScenarioError(const std::string& file, int line, const std::string& problem);
  int line() const { return line_; }

 private:
  int line_;
};

// Reads a scenario's text, in the commands and values of `extensions` and naming the component
// types of `registry`; throws ScenarioError at the first line that cannot be read.
Scenario ParseScenario(std::string_view text, const std::string& file, const Extensions& extensions,
                       const engine::reflect::Registry& registry);
Scenario LoadScenarioFile(const std::string& path, const Extensions& extensions,
                          const engine::reflect::Registry& registry);

// The built-in commands, by keyword (commands.cpp).
const CommandDefinition* FindBuiltinCommand(std::string_view keyword);

}  // namespace runner
