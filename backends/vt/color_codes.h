// The SGR parameters that show the PC's sixteen text colours in each colour
// form the renderer can write.
#pragma once

#include <string>

#include "backends/vt/terminal_traits.h"
#include "console/palette.h"

namespace vx {

// The entry of the fixed part of the 256-colour palette (the 6x6x6 cube,
// 16-231, and the grey ramp, 232-255) nearest to c, and its value.
int nearest_fixed_256(Rgb c);
Rgb fixed_256_value(int index);

// The parameters of an SGR that sets the foreground to text colour 0-15, or
// the background to text colour 0-7, in the given form: "94", "38;5;87",
// "38;2;85;255;255".
std::string foreground_parameter(ColorForm form, int color);
std::string background_parameter(ColorForm form, int color);

}  // namespace vx
