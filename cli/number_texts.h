// The two text forms of a number on the command line: the shortest decimal
// that reads back to the same double, and a rounded one for reading.
#pragma once

#include <string>

namespace vx::cli {

// The shortest decimal text that reads back to exactly this double:
// 66.77648221684387, 1e+20, -0.5. Finite values only.
std::string shortest_text(double value);

// Rounded to `decimals` places as the screen rounds its results (from the
// value's 16 significant digits, a dropped 5 rounding up): 2.675 with 2 ->
// "2.68", 2246.3 with 0 -> "2246". From 10^14 on, those 16 digits in
// exponent form: 1.234567890123457e+20. A text is never shorter than that
// of a value of smaller magnitude, so a column is as wide as its largest.
std::string reading_text(double value, int decimals);

}  // namespace vx::cli
