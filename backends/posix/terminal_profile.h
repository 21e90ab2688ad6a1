// What the terminal the program runs on can do, judged once at start from
// the environment the terminal and its multiplexers set.
#pragma once

#include <string_view>

#include "backends/vt/terminal_traits.h"

namespace vx {

// The variables that tell terminals apart; empty when unset.
struct TerminalEnvironment {
  std::string_view term;
  std::string_view tmux;
  std::string_view sty;
  std::string_view colorterm;

  // The process's own environment.
  static TerminalEnvironment from_process();
};

TerminalTraits traits_for(const TerminalEnvironment& env);

}  // namespace vx
