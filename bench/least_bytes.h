// The least a change of screen takes: the fewest bytes of glyphs, cursor
// moves, colour changes and erases that bring a terminal from one screen to
// another as a user sees it, from the pen and cursor it has. A yardstick for
// the renderer, worked out from the screens alone: a blank's foreground
// shows nowhere, so it costs nothing.
#pragma once

#include <cstddef>

#include "bench/pty_program.h"
#include "tests/harness/emulator.h"

namespace vx::bench {

// The terminal's pen and cursor, where known.
struct TerminalState {
  bool pen_known = false, cursor_known = false;
  test::TermCell pen;
  int row = 1, col = 1;
};
TerminalState state_of(const test::Emulator& emu);

// Bytes to go from `before` (with the terminal in `state`) to `after`: each
// changed cell placed (by the shortest of CUP, CHA, CUU/CUD/CUF/CUB, CR,
// CR LF and BS, or by sending up to four unchanged cells again), coloured
// (the changes alone or a reset and what the cell shows, whichever is
// shorter), then its glyph, or a run of blanks erased by ECH; or all that
// after ED 2 in the colour of the commonest blank, if that is less. Cells
// are taken row by row, each choice the cheapest there.
size_t least_bytes(const Snapshot& before, const TerminalState& state, const Snapshot& after);

}  // namespace vx::bench
