// The command-line front end: with any argument the program answers from
// its commands and options instead of drawing the screen. It writes only to
// the streams it is given.
#pragma once

#include <ostream>

#include "cli/options.h"
#include "cli/table_writer.h"

namespace vx {

using cli::StandardOutput;
using cli::StreamNewlines;

// argv[0] is the program; argv[1] on are the arguments. Writes the answer to
// `out` and any error, one line, to `err`. Returns the exit status: 0, 1 for
// a result that cannot be computed or output that cannot be written, 2 for
// arguments that cannot be used. `standard_output` says what `out` is (the
// chart is in colour only on a terminal, and not where NO_COLOR is set).
int run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                     StreamNewlines newlines = StreamNewlines::AS_WRITTEN,
                     StandardOutput standard_output = {});

}  // namespace vx
