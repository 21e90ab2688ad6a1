// The echo of an entered value: its number_text written on the console.
#pragma once

#include "console/console.h"

namespace vx {

// Writes number_text(value) and one blank at the cursor.
void put_number(Console& con, double value);

}  // namespace vx
