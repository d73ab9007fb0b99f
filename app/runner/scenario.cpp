/*
 * Turns scenario text into a list of steps that can be run later. Each line is split into tokens,
 * the first token selects a command definition, and that definition's parser builds the step's
 * action from the rest. Since no action is called during parsing, a mistake on the last line is
 * reported before any step has had an effect.
 */
#include "app/runner/scenario.h"

#include <fmt/format.h>

#include "app/runner/args.h"
#include "app/runner/tokens.h"
#include "platform/engine/input_file.h"

namespace runner {

// A line of 0 stands for a problem with the file as a whole, and the message then has no number.
ScenarioError::ScenarioError(const std::string& file, int line, const std::string& problem)
    : std::runtime_error(line > 0 ? fmt::format("{}:{}: {}", file, line, problem)
                                  : fmt::format("{}: {}", file, problem)),
      line_(line) {}

Scenario ParseScenario(std::string_view text, const std::string& file, const Extensions& extensions,
                       const engine::reflect::Registry& registry) {
  Scenario scenario;
  scenario.file = file;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark some editors write
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Without a final newline, end equals the text size, so start passes it and the loop stops.
    start = end + 1;
    ++number;
    try {
      std::vector<Token> tokens = Tokenize(line);
      // Skipped lines have already been counted, so reported numbers match those in an editor.
      if (tokens.empty()) continue;
      const Token& keyword = tokens.front();
      if (keyword.quoted)
        throw ArgError(
            fmt::format("a line starts with a command, not a quoted text \"{}\"", engine::Excerpt(keyword.text)));
      const CommandDefinition* definition = FindBuiltinCommand(keyword.text);
      // Extensions are asked second, so they cannot replace a built-in command.
      if (!definition) definition = extensions.FindCommand(keyword.text);
      if (!definition) throw ArgError(fmt::format("unknown command \"{}\"", engine::Excerpt(keyword.text)));
      ArgReader args(std::span<const Token>(tokens).subspan(1), line, extensions, registry);
      Step step;
      step.line = number;
      // Cutting by token offsets keeps quotes and escapes, which the tokens' own text has lost.
      step.text = std::string(line.substr(keyword.begin, tokens.back().end - keyword.begin));
      step.advancesTime = definition->advancesTime;
      step.action = definition->parse(args);
      args.End();
      scenario.steps.push_back(std::move(step));
    } catch (const ArgError& e) {
      throw ScenarioError(file, number, e.what());
    }
  }
  return scenario;
}

Scenario LoadScenarioFile(const std::string& path, const Extensions& extensions,
                          const engine::reflect::Registry& registry) {
  std::string text;
  try {
    text = engine::ReadInputFile(path, engine::kMaxScenarioBytes);
  } catch (const engine::InputFileError& e) {
    throw ScenarioError(path, 0, e.what());
  }
  return ParseScenario(text, path, extensions, registry);
}

}  // namespace runner
