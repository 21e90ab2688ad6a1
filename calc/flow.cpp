// The loop over the calculator's points.
#include "calc/flow.h"

#include <stdexcept>
#include <string>

#include "calc/exit_screen.h"
#include "calc/help_screen.h"
#include "calc/main_screen.h"
#include "calc/solver.h"

namespace vx {

// Runs on every redraw pass, before the first field reads a key. show_exit_screen turns the same
// three traps off.
void arm_key_traps(Console& con) {
  con.key_trap_on(1);
  con.key_trap_on(5);
  con.key_trap_on(10);
  con.set_key_trap_target(10, EXIT_SCREEN);
  con.set_key_trap_target(5, RESET_POINT);
  con.set_key_trap_target(1, HELP_SCREEN);
}

void reset_values(Console& con, CalcState& state) {
  // Five separate steps, each after an event point.
  con.event_point();
  state.axle_ratio = 0.0;
  con.event_point();
  state.road_speed = 0.0;
  con.event_point();
  state.engine_rpm = 0.0;
  con.event_point();
  state.tire_diameter = 0.0;
  con.event_point();
  // One, not zero: find_unknown counts a zero as an unknown, while a factor of 1 leaves the
  // relation unchanged.
  state.overdrive_ratio = 1.0;
}

std::optional<PointId> run_point(Console& con, CalcState& state, PointId point) {
  switch (point) {
    case PROGRAM_ENTRY:
      return RESET_POINT;
    case RESET_POINT:
      reset_values(con, state);
      return REDRAW_POINT;
    case REDRAW_POINT:
      draw_main(con);
      arm_key_traps(con);
      // The entries must be in state before solving, because solve_and_show looks there for the
      // single zero that marks the unknown.
      enter_values(con, state);
      solve_and_show(con, state);
      // Back to the redraw point, not the reset point, so the entered values carry over into the
      // next pass.
      return REDRAW_POINT;
    case HELP_SCREEN:
      show_help_screen(con);
      return REDRAW_POINT;
    case EXIT_SCREEN:
      show_exit_screen(con, EXIT_PROMPT);
      return EXIT_PROMPT;
    case EXIT_PROMPT:
      show_exit_prompt(con);
      return std::nullopt;
  }
  // A point that the flow does not know is a fault in the program itself.
  throw std::logic_error("the calculator has no point " + std::to_string(point));
}

int run_calculator(Console& con, CalcState& state) {
  run_points(PROGRAM_ENTRY, [&](PointId point) { return run_point(con, state, point); });
  return con.exit_status();
}

int run_calculator(Console& con) {
  // Lives outside the loop over the points, so entries and results last from one pass to the next.
  CalcState state;
  return run_calculator(con, state);
}

}  // namespace vx
