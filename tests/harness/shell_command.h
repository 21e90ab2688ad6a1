// Shell command lines for the tests that drive outside tools (tmux, wine,
// xdotool, ImageMagick): a word quoted for sh, and a command's output.
#pragma once

#include <chrono>
#include <string>

namespace vx::test {

// One word for sh -c, in single quotes, whatever it holds.
inline std::string shell_quote(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The standard output of a command line run by sh (its input /dev/null);
// its wait status in *status when asked for (-1 if it could not be started
// or ran out of time). A command still running after limit is killed with
// its process group, and standard error says so with what it wrote: a tool
// that hangs fails the test that called it instead of holding it until
// CTest's time-out.
std::string shell_output(const std::string& command, int* status = nullptr,
                         std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace vx::test
