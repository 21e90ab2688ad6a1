// The calculator flow: the program's points and the loop that runs them, from
// the reset point through pass after pass of the main screen, with the F1, F5
// and F10 traps leading to the help screen, the reset point and the exit screen.
#pragma once

#include <optional>

#include "calc/calc_state.h"
#include "console/console.h"
#include "console/transfer.h"

namespace vx {

enum FlowPoint : PointId {
  PROGRAM_ENTRY = 1,
  RESET_POINT,
  REDRAW_POINT,
  HELP_SCREEN,
  EXIT_SCREEN,
  EXIT_PROMPT,
};

// Runs the calculator on con until the exit screen ends it; returns the exit
// status (0).
int run_calculator(Console& con);
// The same on a state the caller owns, so that tests can look at it.
int run_calculator(Console& con, CalcState& state);

// Runs one point and gives the point that follows, or nothing when the
// program has ended. A point the flow does not have is a fault of the
// program: std::logic_error.
std::optional<PointId> run_point(Console& con, CalcState& state, PointId point);

// Enables the three key traps and binds their targets.
void arm_key_traps(Console& con);
// The entered values to their initial state: four zeros and overdrive 1.
void reset_values(Console& con, CalcState& state);

}  // namespace vx
