// The solver: which quantity is unknown, its value from the other four, and
// the result line or the four-values message on the main screen.
#pragma once

#include <optional>

#include "calc/calc_state.h"
#include "console/console.h"

namespace vx {

// The unknown when exactly one entered value equals zero (negative zero
// included); nothing when none or several do.
std::optional<Quantity> find_unknown(const CalcState& state);

// The value of q from the other four values, which must be non-zero (the
// value at q itself is not used). Worked in 80-bit extended precision, each
// operation in a fixed order, and rounded to double once at the end. May be
// infinite, or zero, when the entries are far outside any real drivetrain.
double compute_unknown(Quantity q, const QuantityValues& entered);

// The same from the state's entered values.
double compute_unknown(Quantity q, const CalcState& state);

// Solves and shows the result line (row 16) and the continue prompt (row 20),
// or the four-values message (row 17, with the bell) and the prompt (row 19),
// then waits for any key.
void solve_and_show(Console& con, CalcState& state);

}  // namespace vx
