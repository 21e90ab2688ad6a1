// Terminal traits from TERM, TMUX, STY and COLORTERM.
#include "backends/posix/terminal_profile.h"

#include <cstdlib>

namespace vx {
namespace {

std::string_view variable(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

}  // namespace

TerminalEnvironment TerminalEnvironment::from_process() {
  return {variable("TERM"), variable("TMUX"), variable("STY"), variable("COLORTERM")};
}

TerminalTraits traits_for(const TerminalEnvironment& env) {
  TerminalTraits traits;
  // GNU screen erases in the default background unless its bce option is
  // on, and a program cannot tell which; tmux sets TMUX and always erases in
  // colour, even where it sets TERM=screen.
  const bool gnu_screen = !env.sty.empty() || (env.term.starts_with("screen") && env.tmux.empty());
  traits.erase_in_colour = !gnu_screen;
  return traits;
}

}  // namespace vx
