// The main screen: the frame with its key hints, the instruction and the
// five prompts with their fields.
#pragma once

#include "calc/calc_state.h"
#include "console/console.h"

namespace vx {

// draw_frame, then the key hints on row 22.
void draw_main(Console& con);
// The instruction on row 7, then each quantity's prompt, field and echo on
// rows 10-14, one after the other.
void enter_values(Console& con, CalcState& state);

}  // namespace vx
