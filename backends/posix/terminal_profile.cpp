// Terminal traits from TERM, TMUX, STY and COLORTERM.
#include "backends/posix/terminal_profile.h"

#include <cstdlib>

namespace vx {
namespace {

std::string_view variable(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

// TERM is `name` or a variant of it (`name-256color`, `name-m`, ...).
bool named(std::string_view term, std::string_view name) {
  return term == name || (term.starts_with(name) && term[name.size()] == '-');
}

// Terminals that have only their sixteen colours, whatever else is set:
// the Linux console, the VT family, and dumb-like ones.
bool sixteen_only(std::string_view term) {
  const bool vt = term.size() > 2 && term.starts_with("vt") && term[2] >= '0' && term[2] <= '9';
  return term.empty() || vt || named(term, "linux") || named(term, "dumb") || named(term, "ansi") ||
         named(term, "cons25") || named(term, "scoansi");
}

bool says_256(std::string_view term) {
  return term.find("256col") != std::string_view::npos || term.ends_with("-256");
}

ColorForm color_form(const TerminalEnvironment& env, bool gnu_screen) {
  const bool direct =
      env.colorterm == "truecolor" || env.colorterm == "24bit" || env.term.ends_with("-direct");
  // GNU screen (4.x) passes on no 24-bit colour, so a COLORTERM inherited
  // from the terminal outside it does not count there. tmux takes 24-bit
  // colour whatever the terminal outside it has, and makes the nearest of
  // what that terminal can show.
  if (gnu_screen) return says_256(env.term) ? ColorForm::CUBE256 : ColorForm::ANSI16;
  if (sixteen_only(env.term)) return ColorForm::ANSI16;
  if (direct) return ColorForm::DIRECT;
  if (says_256(env.term)) return ColorForm::CUBE256;
  return ColorForm::ANSI16;
}

KeyFamily key_family(const TerminalEnvironment& env, bool multiplexed) {
  // tmux and GNU screen send their own forms to the programs inside them.
  if (multiplexed) return KeyFamily::XTERM;
  const std::string_view term = env.term;
  if (named(term, "linux")) return KeyFamily::LINUX;
  if (term.starts_with("rxvt")) return KeyFamily::RXVT;
  if (term == "putty-sco" || named(term, "scoansi") || named(term, "cons25")) {
    return KeyFamily::SCO;
  }
  if (named(term, "putty")) return KeyFamily::PUTTY;
  // Debian ships st as stterm, with terminfo entries of that name too.
  if (named(term, "st") || named(term, "stterm")) return KeyFamily::ST;
  return KeyFamily::XTERM;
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
  const bool multiplexed = gnu_screen || !env.tmux.empty() || env.term.starts_with("tmux");
  traits.erase_in_color = !gnu_screen;
  traits.colors = color_form(env, gnu_screen);
  traits.keys = key_family(env, multiplexed);
  return traits;
}

}  // namespace vx
