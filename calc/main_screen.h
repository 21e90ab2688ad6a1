// The main screen: the frame with its title block (shared with the help
// screen), the key hints, the instruction and the five prompts with their
// fields.
#pragma once

#include "calc/calc_state.h"
#include "console/console.h"

namespace vx {

// Colours 11 on 1, cleared screen, and rows 1-23 of the double-line frame
// with the title block. Ends with the cursor at row 24, column 1.
void draw_frame(Console& con);
// draw_frame, then the key hints on row 22.
void draw_main(Console& con);
// The instruction on row 7, then each quantity's prompt, field and echo on
// rows 10-14, one after the other.
void enter_values(Console& con, CalcState& state);

// Row 4 between the borders: the credit notice and the version label.
std::string credit_text();

}  // namespace vx
