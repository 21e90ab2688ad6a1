// What the calculator's screens share: the frame with its title block (main
// and help screens) and the wait for any key (solver, help and exit screens).
#pragma once

#include <string>

#include "console/console.h"

namespace vx {

// Colours 11 on 1, cleared screen, and rows 1-23 of the double-line frame
// with the title block. Ends with the cursor at row 24, column 1.
void draw_frame(Console& con);

// Row 4 between the borders: the credit notice and the version label.
std::string credit_text();

// Event point and poll_key until a key arrives; the key is discarded.
void wait_any_key(Console& con);

}  // namespace vx
