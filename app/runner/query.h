// A value of the running game read on request, between frames, as `print EXPR` would read it:
// how a test outside the run (the browser page's hook) finds a button or follows the vehicle.
#pragma once

#include <string_view>

#include "app/runner/reading.h"

namespace runner {

class Run;

// Reads EXPR now. The reading's text is what `print EXPR` prints after "EXPR = "; when nothing
// can be read (a line that is not an expression, a target that resolves to nothing) its problem
// says why, and, unlike `print`, the run goes on. Like `print`, the notes of a reading (the
// layout faults) are written to the log.
Reading Query(Run& run, std::string_view expression);

}  // namespace runner
