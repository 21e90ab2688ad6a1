// The one kind of failure the command line reports before it writes
// anything: a message for standard error and the exit status that goes with it.
#pragma once

#include <string>

namespace vx::cli {

// Exit status for arguments that cannot be used.
inline constexpr int kBadArguments = 2;
// Exit status for a result that cannot be computed, or output that cannot be written.
inline constexpr int kCannotCompute = 1;

struct UsageError {
  std::string message;  // one line, without the program's name or a line end
  int status = kBadArguments;
};

// `text` in double quotes, as messages show what was typed. What the
// terminal would act on or break the line with (control characters, bytes
// that are no UTF-8) is written as an escape (\n, \t, \xNN), and so are a
// quote and a backslash, so that a message stays one line and shows exactly
// what was given.
std::string quoted(const std::string& text);

}  // namespace vx::cli
