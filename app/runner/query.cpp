/*
 * Tokenizes, parses and evaluates one expression against the run, turning any standard exception
 * on the way into a Reading that holds its message.
 */
#include "app/runner/query.h"

#include <exception>
#include <string>
#include <vector>

#include "app/runner/args.h"
#include "app/runner/run.h"
#include "app/runner/values.h"
#include "platform/engine/log.h"

namespace runner {

Reading Query(Run& run, std::string_view expression) {
  try {
    std::vector<Token> tokens = Tokenize(expression);
    ArgReader args(tokens, expression, run.extensions(), run.world().registry());
    Expression parsed = ParseExpression(args);
    Reading reading = parsed.evaluate(run);
    for (const std::string& note : reading.notes) engine::Log::Info(note);
    // A reading whose problem evaluate set itself is returned unchanged, by this path.
    return reading;
  } catch (const std::exception& e) {
    return Reading::Missing(e.what());
  }
}

}  // namespace runner
