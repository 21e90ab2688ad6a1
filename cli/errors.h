// The two ways the command line fails, each with a one-line message for
// standard error and an exit status of its own. Both are found, wherever
// they can be, before anything is written.
#pragma once

#include <string>

namespace vx::cli {

// Arguments that cannot be used: an option not known, a value that does not
// read, no unknown or several. Nothing is solved.
struct BadArguments {
  std::string message;  // one line, without the program's name or a line end
};
inline constexpr int kBadArgumentsStatus = 2;

// Arguments that can be used, but a result that cannot be computed (beyond
// the range of a double, or too small to tell from 0) or output that cannot
// be written.
struct CannotComplete {
  std::string message;  // one line, without the program's name or a line end
};
inline constexpr int kCannotCompleteStatus = 1;

}  // namespace vx::cli
