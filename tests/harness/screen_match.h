// The terminal against the screen model, cell by cell: what a user sees on
// the emulated terminal must be what the model holds. Used by the renderer's
// tests and by the end-to-end tests of the real program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "backends/vt/terminal_traits.h"
#include "console/screen.h"
#include "tests/harness/emulator.h"

namespace vx::test {

// The ANSI colour that shows a PC text colour: foreground 0-15 (bright ones
// as ANSI 8-15; 16 added blinks and changes nothing here), background 0-7
// (8-15 paint as 0-7).
TermColor ansi_foreground(int fg);
TermColor ansi_background(int bg);

// Where the 80x25 screen stands in a window: centred, and in a 24-row
// window rows 1 to 24 from the top.
struct Placement {
  int rows_drawn;
  int row_offset;
  int col_offset;
};
Placement placement_in(int rows, int cols);

std::string describe(const TermCell& cell);

struct MatchOptions {
  // How the colours were written; the default is the form the program
  // writes under the harness's TERM=xterm-256color.
  ColorForm colors = ColorForm::CUBE256;
};

// Every cell of the terminal: the model's glyph, colours and blink where the
// screen is drawn, no bold, underline or reverse; blanks on the PC's black
// around it.
::testing::AssertionResult shows_screen(const Emulator& emu, const Screen& model,
                                        MatchOptions options = {});

}  // namespace vx::test
