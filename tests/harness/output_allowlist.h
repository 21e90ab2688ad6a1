// What a terminal program of ours may send: the sequences the renderer uses
// and, for the whole program, those of its terminal setup. Anything else
// (another escape, a C0 or C1 control, invalid UTF-8, a glyph outside code
// page 437) is a fault, such as a typed byte reaching the terminal raw.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "backends/vt/terminal_traits.h"

namespace vx::test {

struct OutputRules {
  // ECH and EL 0, which the renderer sends only where the terminal erases in
  // the current colours.
  bool erase_in_color = true;
  // The program's own: DEC modes 7, 25, 1049 and 2004 (bracketed paste) set
  // and reset, the mouse modes 9, 1000, 1002 and 1003 reset, and BEL.
  bool terminal_setup = false;
  // The colour codes the SGRs may hold: 30-37, 40-47 and 90-97; or 38;5;n
  // and 48;5;n with n of the fixed colours 16-255; or 38;2;r;g;b and
  // 48;2;r;g;b. The default is the form the program writes under the
  // harness's TERM=xterm-256color.
  ColorForm colors = ColorForm::CUBE256;
};

// CUP, CHA, CUF, CUB, CUU, CUD, ED 2, SGR 0, 5, 25 and the colours of the
// form, ECH and EL 0 as the rules allow; CR, BS and LF right after CR; valid
// UTF-8 of code page 437 glyphs.
::testing::AssertionResult only_allowed_output(std::string_view out, OutputRules rules = {});

}  // namespace vx::test
