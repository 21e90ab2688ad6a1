// The chart view's link to the program: the page asks the WebAssembly for
// the calculator's last values and for the chart of what its fields hold.
// The page calls in while the program waits for a key (unwound by
// Asyncify); the calls only read the calculator's state and draw into
// buffers of their own, so the waiting program is left as it was.
#pragma once

#include "calc/calc_state.h"

namespace vx::web {

// The state whose values the chart view starts from; it must outlive the
// page's use of it (main keeps one for the whole page).
void show_charts_of(const CalcState& state);

}  // namespace vx::web
